/*
 * Builds the map from picture bytes back to sheet offsets by walking the tiles and recording, for
 * each byte a tile covers, where it came from.
 */
#include "pack/store/TileOrigins.h"

#include "decode/SpriteLayout.h"

std::vector<int32_t> TileOrigins(const uint8_t* header, int32_t width, int32_t height) {
  const auto pictureWidth = static_cast<uint64_t>(width);
  const uint64_t pictureBytes = pictureWidth * static_cast<uint64_t>(height);
  std::vector<int32_t> origins(pictureBytes, kNoTile);

  TileBands tiles(header);
  const SpriteLayoutFields& layout = tiles.Fields();
  // An excessive tile count skips the walk, so the whole map stays kNoTile.
  if (layout.tileCount > kMaxTileCount) return origins;
  PlacedTile tile{};
  while (tiles.Next(tile)) {
    // Only the end of the last row is tested, so rows may wrap: in an 8 x 4 picture, a 4 x 2 tile
    // at 4, 2 ends at 3 * 8 + 4 + 4 = 32, which just fits.
    const bool inside =
        layout.tileWidth > 0 && layout.tileHeight > 0 &&
        (tile.y + layout.tileHeight - 1) * pictureWidth + tile.x + layout.tileWidth <= pictureBytes;
    for (uint64_t r = 0; inside && r < layout.tileHeight; ++r) {
      for (uint64_t b = 0; b < layout.tileWidth; ++b) {
        origins[(tile.y + r) * pictureWidth + tile.x + b] =
            static_cast<int32_t>(tile.source + r * layout.stride + b);
      }
    }
  }
  return origins;
}
