/*
 * Checks each tile against the picture and the sheet before copying its rows. TileBands reads the
 * header and yields the placements one by one. A fault in a later tile leaves the earlier ones in
 * out.
 */
#include "decode/AssembleTiles.h"

#include <cstring>

DecodeResult AssembleTiles(const uint8_t* sheet, std::size_t sheetBytes, const uint8_t* header,
                           uint8_t* out, int32_t width, int32_t height) {
  TileBands tiles(header);
  const SpriteLayoutFields& layout = tiles.Fields();
  const auto pictureWidth = static_cast<uint64_t>(width);
  const uint64_t pictureBytes = pictureWidth * static_cast<uint64_t>(height);
  if (layout.tileCount > kMaxTileCount) return {layout.plainRows, Fault::TooManyTiles};
  // Sprite pictures are a few hundred rows and columns, so their size fits size_t on every target.
  std::memset(out, 0, static_cast<std::size_t>(pictureBytes));

  const uint64_t tileWidth = layout.tileWidth;
  const uint64_t tileHeight = layout.tileHeight;
  PlacedTile tile{};
  while (tiles.Next(tile)) {
    // An empty tile has to be passed over here, as tileHeight - 1 would wrap around in the
    // unsigned sums below.
    if (tileWidth == 0 || tileHeight == 0) continue;
    // Tests the end of the tile's last row: in a 64 x 32 picture (2048 bytes) a 16 x 16 tile at x
    // 56, y 16 ends at 31 * 64 + 72 = 2056 and fails.
    if ((tile.y + tileHeight - 1) * pictureWidth + tile.x + tileWidth > pictureBytes) {
      return {layout.plainRows, Fault::TileOutsidePicture};
    }
    if (tile.source + (tileHeight - 1) * layout.stride + tileWidth > sheetBytes) {
      return {layout.plainRows, Fault::TileOutsideSheet};
    }
    for (uint64_t r = 0; r < tileHeight; ++r) {
      std::memcpy(out + (tile.y + r) * pictureWidth + tile.x,
                  sheet + tile.source + r * layout.stride, static_cast<std::size_t>(tileWidth));
    }
  }
  return {layout.plainRows, Fault::None};
}
