#include "decode/AssembleTiles.h"

#include <cstring>

#include "core/Bytes.h"
#include "core/ConverterState.h"

DecodeResult AssembleTiles(const uint8_t* sheet, std::size_t sheetBytes, const uint8_t* header,
                           uint8_t* out) {
  const uint64_t width = static_cast<uint64_t>(converterState.imageWidth);
  const uint64_t pictureBytes = width * static_cast<uint64_t>(converterState.imageHeight);
  const uint32_t tileCount = ReadLe16(header + kLayoutTileCount);
  const uint64_t tileWidth = ReadLe16(header + kLayoutTileWidth);
  const uint64_t tileHeight = ReadLe16(header + kLayoutTileHeight);
  const uint64_t stride = ReadLe16(header + kLayoutSheetStride);
  const int32_t plainRows = 16 * header[kLayoutPlainStrips];

  if (tileCount > kMaxTileCount) return {plainRows, Fault::TooManyTiles};
  // Sprite pictures are a few hundred rows and columns, so their size fits size_t on every target.
  std::memset(out, 0, static_cast<std::size_t>(pictureBytes));

  uint64_t bandStart = static_cast<uint64_t>(plainRows) * stride;
  uint64_t column = 0;
  for (uint32_t k = 0; k < tileCount; ++k) {
    const uint8_t* placement = header + kLayoutPlacements + 4 * k;
    const uint64_t x = ReadLe16(placement) >> 4;
    const uint64_t y = ReadLe16(placement + 2) >> 3;
    const uint64_t source = bandStart + column;
    if (tileWidth > 0 && tileHeight > 0) {
      if ((y + tileHeight - 1) * width + x + tileWidth > pictureBytes) {
        return {plainRows, Fault::TileOutsidePicture};
      }
      if (source + (tileHeight - 1) * stride + tileWidth > sheetBytes) {
        return {plainRows, Fault::TileOutsideSheet};
      }
      for (uint64_t r = 0; r < tileHeight; ++r) {
        std::memcpy(out + (y + r) * width + x, sheet + source + r * stride,
                    static_cast<std::size_t>(tileWidth));
      }
    }
    if (column + tileWidth >= stride) {
      column = 0;
      bandStart += stride * tileHeight;
    } else {
      column += tileWidth;
    }
  }
  return {plainRows, Fault::None};
}
