// Which pixels of a picture an edit may change freely, and why the others may not. What the packer
// can put back follows from where each pixel comes from in the game file: a sprite pixel that no
// tile covers is always colour 0, two sprite pixels that one sheet byte gives always share their
// colour, and a pixel past the bytes that the file stores for its picture shows what an earlier
// picture left in the pixel buffer. The mask of a picture (v4conv mask) draws these, the changes
// picture of an edit (pack --show) draws the ones that refused it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/catalog/GameCatalog.h"

enum class PixelLock : uint8_t {
  Free,             // an edit may give it any colour of the palette
  NoTile,           // a sprite pixel that no tile covers: it stays colour 0 (a new tiling can
                    // cover it)
  SharedSheetByte,  // a sprite pixel whose sheet byte gives another pixel too: they keep one colour
  PastStoredBytes,  // past the bytes that the file stores for the picture: it shows what an
                    // earlier picture left in the pixel buffer, and changes only with that one
};
constexpr std::size_t kPixelLockKinds = 4;

struct PixelLocks {
  std::vector<PixelLock> pixels;                      // one per pixel, top row first
  std::array<std::size_t, kPixelLockKinds> counts{};  // how many pixels of each, by PixelLock

  std::size_t Locked() const { return pixels.size() - counts[0]; }
};

// The locks of every pixel of picture, a sound picture of catalog (one that the converter does not
// skip). A sprite's come from its record's layout, which the catalog keeps for every sprite.
PixelLocks LockedPixels(const GameCatalog& catalog, const CatalogPicture& picture);

// The same with the layout given: a sprite's record's layout header (kLayoutSize bytes, or none
// when the catalog has none), not read for other pictures.
PixelLocks LockedPixels(const CatalogPicture& picture, std::span<const uint8_t> layout);

// The pixels of picture that an edit to indexes (one colour index per pixel) cannot give, each
// with the lock that refuses it, every other pixel Free: a changed pixel that no tile covers or
// that lies past the stored bytes, and every pixel of a sheet byte whose pixels the edit gives
// different colours.
std::vector<PixelLock> LockConflicts(const GameCatalog& catalog, const CatalogPicture& picture,
                                     std::span<const uint8_t> indexes);
