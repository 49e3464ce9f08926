#include "pack/locks/PixelLocks.h"

#include <algorithm>

#include "decode/SpriteLayout.h"
#include "pack/store/TileOrigins.h"

namespace {

// For each pixel of a sprite, the sheet offset it comes from (TileOrigins), and for each offset
// whether more than one pixel comes from it.
struct SpriteSources {
  std::vector<int32_t> origins;
  std::vector<uint8_t> pixelsOf;  // by sheet offset: 0, 1, or 2 for two or more; empty when no
                                  // two pixels can share one

  SpriteSources(const GameCatalog& catalog, const CatalogPicture& picture) {
    const std::vector<uint8_t>& layout =
        catalog.packages[static_cast<std::size_t>(picture.package)].layout;
    if (layout.empty()) {
      origins.assign(Pixels(picture), kNoTile);
      return;
    }
    origins = TileOrigins(layout.data(), picture.width, picture.height);
    if (!AnyTileRunsOn(layout.data())) return;
    pixelsOf.assign(picture.decodedAvailable, 0);
    for (const int32_t origin : origins) {
      if (origin == kNoTile || static_cast<std::size_t>(origin) >= pixelsOf.size()) continue;
      uint8_t& count = pixelsOf[static_cast<std::size_t>(origin)];
      count = static_cast<uint8_t>(count < 2 ? count + 1 : 2);
    }
  }

  // Whether a tile of the layout runs past the end of its sheet row into the rows below, where
  // other tiles' rows lie: only then can two pixels come from one sheet byte, since the tiles of
  // a band take columns of their own and the bands rows of their own.
  static bool AnyTileRunsOn(const uint8_t* header) {
    TileBands tiles(header);
    const SpriteLayoutFields& layout = tiles.Fields();
    if (layout.stride == 0 || layout.tileCount > kMaxTileCount) return false;
    PlacedTile tile{};
    while (tiles.Next(tile)) {
      if (tile.source % layout.stride + layout.tileWidth > layout.stride) return true;
    }
    return false;
  }

  static std::size_t Pixels(const CatalogPicture& picture) {
    return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  }

  PixelLock LockOf(std::size_t pixel) const {
    const int32_t origin = origins[pixel];
    if (origin == kNoTile) return PixelLock::NoTile;
    if (static_cast<std::size_t>(origin) >= pixelsOf.size()) return PixelLock::Free;
    return pixelsOf[static_cast<std::size_t>(origin)] > 1 ? PixelLock::SharedSheetByte
                                                          : PixelLock::Free;
  }
};

// Marks every pixel NoTile but those that a tile of the layout lands on, which are Free: the
// picture's pixels row by row, whose tiles lie inside it (TileOrigins' rule).
void CoverTiles(const uint8_t* header, const CatalogPicture& picture,
                std::vector<PixelLock>& pixels) {
  std::fill(pixels.begin(), pixels.end(), PixelLock::NoTile);
  TileBands tiles(header);
  const SpriteLayoutFields& layout = tiles.Fields();
  const auto width = static_cast<uint64_t>(picture.width);
  const uint64_t pictureBytes = pixels.size();
  if (layout.tileCount > kMaxTileCount || layout.tileWidth == 0 || layout.tileHeight == 0) return;
  PlacedTile tile{};
  while (tiles.Next(tile)) {
    if ((tile.y + layout.tileHeight - 1) * width + tile.x + layout.tileWidth > pictureBytes)
      continue;
    for (uint64_t r = 0; r < layout.tileHeight; ++r) {
      const auto row = pixels.begin() + static_cast<std::ptrdiff_t>((tile.y + r) * width + tile.x);
      std::fill(row, row + static_cast<std::ptrdiff_t>(layout.tileWidth), PixelLock::Free);
    }
  }
}

// Counts the pixels of each lock, with a counter of its own for each, so that the loop takes many
// pixels at a step.
void CountLocks(PixelLocks& locks) {
  std::size_t noTile = 0;
  std::size_t shared = 0;
  std::size_t past = 0;
  for (const PixelLock lock : locks.pixels) {
    noTile += lock == PixelLock::NoTile ? 1 : 0;
    shared += lock == PixelLock::SharedSheetByte ? 1 : 0;
    past += lock == PixelLock::PastStoredBytes ? 1 : 0;
  }
  locks.counts = {locks.pixels.size() - noTile - shared - past, noTile, shared, past};
}

}  // namespace

PixelLocks LockedPixels(const GameCatalog& catalog, const CatalogPicture& picture) {
  PixelLocks locks;
  const std::size_t pixels = SpriteSources::Pixels(picture);
  locks.pixels.assign(pixels, PixelLock::Free);
  if (picture.source == PixelSource::Tiles) {
    const std::vector<uint8_t>& layout =
        catalog.packages[static_cast<std::size_t>(picture.package)].layout;
    if (!layout.empty() && !SpriteSources::AnyTileRunsOn(layout.data())) {
      // No two pixels share a sheet byte: a pixel is free where a tile covers it.
      CoverTiles(layout.data(), picture, locks.pixels);
    } else {
      const SpriteSources sources(catalog, picture);
      for (std::size_t i = 0; i < pixels; ++i) locks.pixels[i] = sources.LockOf(i);
    }
    CountLocks(locks);
    return locks;
  }
  // Only a stream can end before its picture does (Raw pictures are read whole).
  const std::size_t stored = StoredPixelCount(picture);
  std::fill(locks.pixels.begin() + static_cast<std::ptrdiff_t>(stored), locks.pixels.end(),
            PixelLock::PastStoredBytes);
  locks.counts[static_cast<std::size_t>(PixelLock::Free)] = stored;
  locks.counts[static_cast<std::size_t>(PixelLock::PastStoredBytes)] = pixels - stored;
  return locks;
}

std::vector<PixelLock> LockConflicts(const GameCatalog& catalog, const CatalogPicture& picture,
                                     std::span<const uint8_t> indexes) {
  const std::size_t pixels = SpriteSources::Pixels(picture);
  std::vector<PixelLock> conflicts(pixels, PixelLock::Free);
  const auto changed = [&](std::size_t i) { return indexes[i] != picture.indexes[i]; };
  if (picture.source != PixelSource::Tiles) {
    for (std::size_t i = StoredPixelCount(picture); i < pixels; ++i) {
      if (changed(i)) conflicts[i] = PixelLock::PastStoredBytes;
    }
    return conflicts;
  }
  const SpriteSources sources(catalog, picture);
  // The colour that each shared sheet byte is given first, and whether its pixels disagree.
  std::vector<int16_t> given(sources.pixelsOf.size(), -1);
  std::vector<uint8_t> disagree(sources.pixelsOf.size(), 0);
  for (std::size_t i = 0; i < pixels; ++i) {
    const PixelLock lock = sources.LockOf(i);
    if (lock == PixelLock::NoTile && changed(i)) conflicts[i] = PixelLock::NoTile;
    if (lock != PixelLock::SharedSheetByte) continue;
    const auto origin = static_cast<std::size_t>(sources.origins[i]);
    if (given[origin] < 0) {
      given[origin] = indexes[i];
    } else if (given[origin] != indexes[i]) {
      disagree[origin] = 1;
    }
  }
  for (std::size_t i = 0; i < pixels; ++i) {
    const int32_t origin = sources.origins[i];
    if (origin != kNoTile && sources.LockOf(i) == PixelLock::SharedSheetByte &&
        disagree[static_cast<std::size_t>(origin)] != 0) {
      conflicts[i] = PixelLock::SharedSheetByte;
    }
  }
  return conflicts;
}
