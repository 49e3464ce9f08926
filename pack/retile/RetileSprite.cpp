#include "pack/retile/RetileSprite.h"

#include <algorithm>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "decode/SpriteLayout.h"
#include "pack/retile/ArrangeInBands.h"
#include "pack/retile/CoverWithTiles.h"

namespace {

// How far into the sheet the layout's tiles reach, read by the assembly's own walk; at least to the
// end of the plain picture.
std::size_t SheetEnd(const uint8_t* layout) {
  TileBands tiles(layout);
  const SpriteLayoutFields& fields = tiles.Fields();
  uint64_t end = static_cast<uint64_t>(fields.plainRows) * fields.stride;
  PlacedTile tile{};
  while (fields.tileWidth > 0 && fields.tileHeight > 0 && tiles.Next(tile)) {
    end = std::max(end, tile.source + (fields.tileHeight - 1) * fields.stride + fields.tileWidth);
  }
  return static_cast<std::size_t>(end);
}

std::size_t Rows(std::size_t bytes, uint64_t stride) {
  return stride == 0 ? 0 : static_cast<std::size_t>((bytes + stride - 1) / stride);
}

// One tile size tried: its tiles in order, and the layout header that places them.
struct Trial {
  TileSize size;
  std::size_t tileCount = 0;        // tiles it takes, 0 when the size does not fit the sheet's
                                    // stride and the picture
  std::vector<ArrangedTile> tiles;  // in order, when there are at most 244
  std::vector<uint8_t> layout;      // with them
  std::size_t sheetBytes = 0;       // that the sheet must hold for them
};

// The layout with the tiles of a trial in place of its own.
std::vector<uint8_t> LayoutWith(std::span<const uint8_t> layout, const TileSize& size,
                                const std::vector<ArrangedTile>& tiles) {
  std::vector<uint8_t> header(layout.begin(), layout.end());
  WriteLe16(header.data() + kLayoutTileCount, static_cast<uint32_t>(tiles.size()));
  WriteLe16(header.data() + kLayoutTileWidth, size.width);
  WriteLe16(header.data() + kLayoutTileHeight, size.height);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    // The fraction bits, which the walk drops, are 0.
    uint8_t* placement = header.data() + kLayoutPlacements + 4 * k;
    WriteLe16(placement, static_cast<uint32_t>(tiles[k].spot.x) << 4);
    WriteLe16(placement + 2, static_cast<uint32_t>(tiles[k].spot.y) << 3);
  }
  return header;
}

Trial TryTileSize(std::span<const uint8_t> indexes, int32_t width, int32_t height,
                  std::span<const uint8_t> layout, const TileSize& size, uint64_t stride) {
  Trial trial{};
  trial.size = size;
  if (size.width == 0 || size.height == 0 || size.width > stride ||
      size.width > static_cast<uint32_t>(width) || size.height > static_cast<uint32_t>(height)) {
    return trial;
  }
  const TileGeometry geometry{width, height, static_cast<int32_t>(size.width),
                              static_cast<int32_t>(size.height)};
  const std::vector<TileSpot> cover = CoverWithTiles(indexes, geometry);
  trial.tileCount = cover.size();
  if (cover.size() > kMaxTileCount) return trial;
  std::vector<ArrangedTile> tiles =
      ArrangeInBands(cover, indexes, geometry, static_cast<int32_t>(stride));
  trial.tileCount = tiles.size();
  if (tiles.size() > kMaxTileCount) return trial;
  trial.tiles = std::move(tiles);
  trial.layout = LayoutWith(layout, size, trial.tiles);
  trial.sheetBytes = SheetEnd(trial.layout.data());
  return trial;
}

bool Fits(const Trial& trial) {
  return !trial.layout.empty() && trial.sheetBytes <= kPixelBufferSize;
}

// Why no size was taken, by the trial that came nearest: of those within 244 tiles, whose sheets
// are all too large for the converter's buffer, the smallest sheet; else the fewest tiles.
Refusal NoTiling(const std::vector<Trial>& trials) {
  const Trial* nearest = nullptr;
  for (const Trial& trial : trials) {
    if (trial.tileCount == 0) continue;
    const bool better =
        nearest == nullptr ||
        (!trial.layout.empty() &&
         (nearest->layout.empty() || trial.sheetBytes < nearest->sheetBytes)) ||
        (trial.layout.empty() && nearest->layout.empty() && trial.tileCount < nearest->tileCount);
    if (better) nearest = &trial;
  }
  Refusal refusal{.code = RefusalCode::NoTilingFits, .value = static_cast<uint32_t>(trials.size())};
  if (nearest == nullptr) return refusal;
  refusal.retiling = {.tiles = nearest->tileCount,
                      .tileWidth = nearest->size.width,
                      .tileHeight = nearest->size.height};
  if (!nearest->layout.empty()) {
    refusal.needed = nearest->sheetBytes;
    refusal.room = kPixelBufferSize;
  }
  return refusal;
}

}  // namespace

NewTilings RetileSprite(std::span<const uint8_t> indexes, int32_t width, int32_t height,
                        std::span<const uint8_t> layout, std::span<const uint8_t> stream,
                        const std::vector<TileSize>& tileSizes) {
  NewTilings result;
  const SpriteLayoutFields fields = ReadSpriteLayout(layout.data());
  const std::size_t plainBytes = static_cast<std::size_t>(fields.plainRows) * fields.stride;
  if (stream.size() < plainBytes) {
    // The converter shows the rest of the plain picture from what an earlier picture left; the
    // new tiles, which follow the plain picture in the sheet, would store it instead.
    result.refusal = {
        .code = RefusalCode::PlainPictureShort, .stored = stream.size(), .needed = plainBytes};
    return result;
  }
  const TileSize own{static_cast<uint32_t>(fields.tileWidth),
                     static_cast<uint32_t>(fields.tileHeight)};
  std::vector<Trial> trials{TryTileSize(indexes, width, height, layout, own, fields.stride)};
  for (const TileSize& size : tileSizes) {
    if (size.width == own.width && size.height == own.height) continue;
    trials.push_back(TryTileSize(indexes, width, height, layout, size, fields.stride));
  }
  std::vector<const Trial*> taken;
  for (const Trial& trial : trials) {
    if (Fits(trial)) taken.push_back(&trial);
  }
  if (taken.empty()) {
    result.refusal = NoTiling(trials);
    return result;
  }
  const bool ownFirst = taken.front() == &trials.front();
  std::stable_sort(taken.begin() + (ownFirst ? 1 : 0), taken.end(),
                   [](const Trial* a, const Trial* b) { return a->sheetBytes < b->sheetBytes; });

  const std::size_t wasSheetRows = Rows(SheetEnd(layout.data()), fields.stride);
  for (const Trial* trial : taken) {
    NewTiling& tiling = result.tilings.emplace_back();
    // The sheet: the plain picture as it is to be, then each tile's pixels where the walk reads
    // them. A filler's own bytes stay 0; the bytes it shares are the tiles' beside it.
    tiling.sheet.assign(trial->sheetBytes, 0);
    std::copy(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(plainBytes),
              tiling.sheet.begin());
    TileBands bands(trial->layout.data());
    PlacedTile placed{};
    for (const ArrangedTile& tile : trial->tiles) {
      bands.Next(placed);
      if (tile.filler) continue;
      for (uint32_t r = 0; r < trial->size.height; ++r) {
        const uint8_t* row = indexes.data() +
                             static_cast<std::size_t>(tile.spot.y + static_cast<int32_t>(r)) *
                                 static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(tile.spot.x);
        std::copy(
            row, row + trial->size.width,
            tiling.sheet.begin() + static_cast<std::ptrdiff_t>(placed.source + r * fields.stride));
      }
    }
    tiling.layout = trial->layout;
    tiling.retiling = {.retiled = true,
                       .tiles = trial->tiles.size(),
                       .wasTiles = fields.tileCount,
                       .tileWidth = trial->size.width,
                       .tileHeight = trial->size.height,
                       .wasTileWidth = own.width,
                       .wasTileHeight = own.height,
                       .sheetRows = Rows(trial->sheetBytes, fields.stride),
                       .wasSheetRows = wasSheetRows};
  }
  return result;
}
