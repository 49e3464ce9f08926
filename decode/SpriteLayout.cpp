/*
 * Decodes the header's little-endian fields once, then pairs each 4-byte placement with a running
 * sheet offset, so tiles come only in order from the first.
 */
#include "decode/SpriteLayout.h"

#include "core/Bytes.h"

SpriteLayoutFields ReadSpriteLayout(const uint8_t* header) {
  return {ReadLe16(header + kLayoutTileCount), ReadLe16(header + kLayoutTileWidth),
          ReadLe16(header + kLayoutTileHeight), ReadLe16(header + kLayoutSheetStride),
          16 * header[kLayoutPlainStrips]};
}

// bandStart_ is computed from fields_, so fields_ must stay declared before it in the class.
TileBands::TileBands(const uint8_t* header)
    : header_(header),
      fields_(ReadSpriteLayout(header)),
      bandStart_(static_cast<uint64_t>(fields_.plainRows) * fields_.stride) {}

bool TileBands::Next(PlacedTile& tile) {
  if (next_ >= fields_.tileCount || next_ >= kMaxTileCount) return false;
  const uint8_t* placement = header_ + kLayoutPlacements + 4 * next_;
  tile = {ReadLe16(placement) >> 4, ReadLe16(placement + 2) >> 3, bandStart_ + column_};
  ++next_;
  // With stride 256 and tileWidth 96, tiles start at columns 0, 96 and 192; 192 + 96 is past 256,
  // so the next one opens a new band.
  if (column_ + fields_.tileWidth >= fields_.stride) {
    column_ = 0;
    bandStart_ += fields_.stride * fields_.tileHeight;
  } else {
    column_ += fields_.tileWidth;
  }
  return true;
}
