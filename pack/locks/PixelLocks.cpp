#include "pack/locks/PixelLocks.h"

#include <algorithm>
#include <cstring>

#include "decode/SpriteLayout.h"

namespace {

std::size_t PixelCount(const CatalogPicture& picture) {
  return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

// The tiles of a sprite's layout that lie inside its picture (the others AssembleTiles would not
// have assembled), in placement order, with the fields of the layout.
struct SpriteTiles {
  SpriteLayoutFields layout{};
  std::vector<PlacedTile> tiles;

  SpriteTiles(const CatalogPicture& picture, std::span<const uint8_t> header) {
    if (header.size() < kLayoutSize) return;
    TileBands bands(header.data());
    layout = bands.Fields();
    if (layout.tileCount > kMaxTileCount || layout.tileWidth == 0 || layout.tileHeight == 0) return;
    const auto width = static_cast<uint64_t>(picture.width);
    PlacedTile tile{};
    while (bands.Next(tile)) {
      if ((tile.y + layout.tileHeight - 1) * width + tile.x + layout.tileWidth <=
          PixelCount(picture)) {
        tiles.push_back(tile);
      }
    }
  }

  // Whether a tile runs past the end of its sheet row into the rows below, where other tiles' rows
  // lie: only then can two pixels come from one sheet byte, since the tiles of a band take columns
  // of their own and the bands rows of their own.
  bool AnyRunsOn() const {
    for (const PlacedTile& tile : tiles) {
      if (tile.source % layout.stride + layout.tileWidth > layout.stride) return true;
    }
    return false;
  }

  // Calls shown(pixel, offset) once for each pixel that a tile gives, with the sheet offset it
  // gives it from: where tiles overlap, or the rows of a tile wider than the picture, the last one
  // that AssembleTiles copies there. The tiles are walked from the last row of the last tile
  // back, each pixel taken by the first that reaches it.
  template <typename Shown>
  void ForEachShownPixel(const CatalogPicture& picture, Shown shown) const {
    const auto width = static_cast<uint64_t>(picture.width);
    std::vector<uint8_t> taken(PixelCount(picture), 0);
    for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile) {
      for (uint64_t r = layout.tileHeight; r-- > 0;) {
        const uint64_t first = (tile->y + r) * width + tile->x;
        const uint64_t source = tile->source + r * layout.stride;
        for (uint64_t b = 0; b < layout.tileWidth; ++b) {
          if (taken[first + b] != 0) continue;
          taken[first + b] = 1;
          shown(static_cast<std::size_t>(first + b), static_cast<std::size_t>(source + b));
        }
      }
    }
  }

  // Marks every pixel Free that a tile lands on, the others NoTile; the order of the tiles does
  // not matter to that, and each row is one fill of bytes.
  void Cover(const CatalogPicture& picture, std::vector<PixelLock>& pixels) const {
    Fill(pixels.data(), pixels.size(), PixelLock::NoTile);
    const auto width = static_cast<uint64_t>(picture.width);
    for (const PlacedTile& tile : tiles) {
      for (uint64_t r = 0; r < layout.tileHeight; ++r) {
        Fill(pixels.data() + (tile.y + r) * width + tile.x,
             static_cast<std::size_t>(layout.tileWidth), PixelLock::Free);
      }
    }
  }

  // A lock is one byte: a run of them is filled as bytes are.
  static void Fill(PixelLock* pixels, std::size_t count, PixelLock lock) {
    static_assert(sizeof(PixelLock) == 1);
    std::memset(pixels, static_cast<int>(lock), count);
  }
};

// How many of a sprite's pixels come from each sheet offset: 0, 1, or 2 for two or more. Offsets
// past the decoded sheet, which no sound sprite reads, are not counted.
std::vector<uint8_t> PixelsOfEachByte(const SpriteTiles& sprite, const CatalogPicture& picture) {
  std::vector<uint8_t> pixelsOf(picture.decodedAvailable, 0);
  sprite.ForEachShownPixel(picture, [&](std::size_t, std::size_t offset) {
    if (offset < pixelsOf.size())
      pixelsOf[offset] = static_cast<uint8_t>(std::min(pixelsOf[offset] + 1, 2));
  });
  return pixelsOf;
}

bool SharedByte(const std::vector<uint8_t>& pixelsOf, std::size_t offset) {
  return offset < pixelsOf.size() && pixelsOf[offset] > 1;
}

// Counts the pixels of each lock, with a counter of its own for each, so that the loop takes many
// pixels at a step.
void CountLocks(PixelLocks& locks) {
  // A picture has fewer than 2^32 pixels: counters of 32 bits take twice as many at a step.
  uint32_t noTile = 0;
  uint32_t shared = 0;
  uint32_t past = 0;
  for (const PixelLock lock : locks.pixels) {
    noTile += lock == PixelLock::NoTile ? 1 : 0;
    shared += lock == PixelLock::SharedSheetByte ? 1 : 0;
    past += lock == PixelLock::PastStoredBytes ? 1 : 0;
  }
  locks.counts = {locks.pixels.size() - noTile - shared - past, noTile, shared, past};
}

// A picture's sprite layout as the catalog keeps it.
std::span<const uint8_t> LayoutOf(const GameCatalog& catalog, const CatalogPicture& picture) {
  if (picture.package < 0) return {};
  return catalog.packages[static_cast<std::size_t>(picture.package)].layout;
}

}  // namespace

PixelLocks LockedPixels(const GameCatalog& catalog, const CatalogPicture& picture) {
  return LockedPixels(picture, LayoutOf(catalog, picture));
}

PixelLocks LockedPixels(const CatalogPicture& picture, std::span<const uint8_t> layout) {
  PixelLocks locks;
  const std::size_t pixels = PixelCount(picture);
  locks.pixels.assign(pixels, PixelLock::Free);
  if (picture.source == PixelSource::Tiles) {
    // A pixel is free where a tile covers it, but where its sheet byte gives another pixel too.
    const SpriteTiles sprite(picture, layout);
    sprite.Cover(picture, locks.pixels);
    if (sprite.AnyRunsOn()) {
      const std::vector<uint8_t> pixelsOf = PixelsOfEachByte(sprite, picture);
      sprite.ForEachShownPixel(picture, [&](std::size_t pixel, std::size_t offset) {
        if (SharedByte(pixelsOf, offset)) locks.pixels[pixel] = PixelLock::SharedSheetByte;
      });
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
  const std::size_t pixels = PixelCount(picture);
  std::vector<PixelLock> conflicts(pixels, PixelLock::Free);
  const auto changed = [&](std::size_t i) { return indexes[i] != picture.indexes[i]; };
  if (picture.source != PixelSource::Tiles) {
    for (std::size_t i = StoredPixelCount(picture); i < pixels; ++i) {
      if (changed(i)) conflicts[i] = PixelLock::PastStoredBytes;
    }
    return conflicts;
  }
  const SpriteTiles sprite(picture, LayoutOf(catalog, picture));
  std::vector<PixelLock> covered(pixels);
  sprite.Cover(picture, covered);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (covered[i] == PixelLock::NoTile && changed(i)) conflicts[i] = PixelLock::NoTile;
  }
  if (!sprite.AnyRunsOn()) return conflicts;
  // The colour that each sheet byte is given first, and whether its pixels disagree.
  std::vector<int16_t> given(picture.decodedAvailable, -1);
  std::vector<uint8_t> disagree(picture.decodedAvailable, 0);
  sprite.ForEachShownPixel(picture, [&](std::size_t pixel, std::size_t offset) {
    if (offset >= given.size()) return;
    if (given[offset] < 0) {
      given[offset] = indexes[pixel];
    } else if (given[offset] != indexes[pixel]) {
      disagree[offset] = 1;
    }
  });
  sprite.ForEachShownPixel(picture, [&](std::size_t pixel, std::size_t offset) {
    if (offset < disagree.size() && disagree[offset] != 0) {
      conflicts[pixel] = PixelLock::SharedSheetByte;
    }
  });
  return conflicts;
}
