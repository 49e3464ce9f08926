/*
 * Maps each pixel of a picture to the offset of its byte in a tile sheet, or to kNoTile where no
 * tile lands. Placements come from the header, but a tile's place in the sheet follows from its
 * order. Later tiles overwrite the origins of earlier ones.
 */
#include "pack/TileOrigins.h"

#include "core/Bytes.h"
#include "decode/AssembleTiles.h"

std::vector<int32_t> TileOrigins(const uint8_t* header, int32_t width, int32_t height) {
  const auto pictureWidth = static_cast<uint64_t>(width);
  const uint64_t pictureBytes = pictureWidth * static_cast<uint64_t>(height);
  std::vector<int32_t> origins(pictureBytes, kNoTile);

  const uint32_t tileCount = ReadLe16(header + kLayoutTileCount);
  const uint64_t tileWidth = ReadLe16(header + kLayoutTileWidth);
  const uint64_t tileHeight = ReadLe16(header + kLayoutTileHeight);
  const uint64_t stride = ReadLe16(header + kLayoutSheetStride);
  const uint64_t plainRows = 16u * header[kLayoutPlainStrips];
  if (tileCount > kMaxTileCount) return origins;

  uint64_t bandStart = plainRows * stride;
  uint64_t column = 0;
  for (uint32_t k = 0; k < tileCount; ++k) {
    const uint8_t* placement = header + kLayoutPlacements + 4 * k;
    const uint64_t x = ReadLe16(placement) >> 4;
    const uint64_t y = ReadLe16(placement + 2) >> 3;
    const uint64_t source = bandStart + column;
    // A tile whose last row would end past the picture is left out whole, yet still uses up its
    // place in the sheet.
    const bool inside = tileWidth > 0 && tileHeight > 0 &&
                        (y + tileHeight - 1) * pictureWidth + x + tileWidth <= pictureBytes;
    for (uint64_t r = 0; inside && r < tileHeight; ++r) {
      for (uint64_t b = 0; b < tileWidth; ++b) {
        origins[(y + r) * pictureWidth + x + b] = static_cast<int32_t>(source + r * stride + b);
      }
    }
    // With stride 256 and tiles 64 wide, the tile at column 192 closes the band.
    if (column + tileWidth >= stride) {
      column = 0;
      bandStart += stride * tileHeight;
    } else {
      column += tileWidth;
    }
  }
  return origins;
}
