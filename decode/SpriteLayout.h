// The sprite layout header of a BU.BIN or FC.BIN record (the 1024-byte block at package byte 1024),
// and the walk of its tiles: which bytes of the decoded sheet each tile takes and where it goes in
// the finished picture. AssembleTiles builds the picture by this walk, and the packer puts edited
// pixels back into the sheet by the same walk.
#pragma once

#include <cstddef>
#include <cstdint>

// Byte offsets of the header's fields.
constexpr std::size_t kLayoutTileCount = 6;
constexpr std::size_t kLayoutTileWidth = 8;
constexpr std::size_t kLayoutTileHeight = 10;
constexpr std::size_t kLayoutSheetStride = 28;
constexpr std::size_t kLayoutPlainStrips = 35;
constexpr std::size_t kLayoutPlacements = 48;  // 4 bytes per tile: xFixed (>> 4), yFixed (>> 3)
constexpr std::size_t kLayoutSize = 1024;
constexpr uint32_t kMaxTileCount = (kLayoutSize - kLayoutPlacements) / 4;  // 244

// The fields of a header that the walk reads.
struct SpriteLayoutFields {
  uint32_t tileCount;
  uint64_t tileWidth;   // bytes: one byte per pixel
  uint64_t tileHeight;  // rows
  uint64_t stride;      // bytes per row of the sheet, and the width of the plain picture
  int32_t plainRows;    // 16 x plainStrips: the plain picture's height at the top of the sheet
};

SpriteLayoutFields ReadSpriteLayout(const uint8_t* header);

// One tile as the walk reaches it.
struct PlacedTile {
  uint64_t x;       // column of its left edge in the picture
  uint64_t y;       // row of its top edge
  uint64_t source;  // sheet offset of its first byte; row r starts at source + r x stride
};

// The tiles of a layout in placement order. They lie in bands of tileHeight rows below the plain
// picture, side by side from column 0; a band ends when the next tile would start at or past the
// stride, so a tile that starts before the end of a row but reaches past it runs on into the
// sheet's next rows, as the game lays them out. The walk reads at most the 244 placements that the
// header holds: a caller checks tileCount against kMaxTileCount first.
class TileBands {
 public:
  explicit TileBands(const uint8_t* header);

  const SpriteLayoutFields& Fields() const { return fields_; }

  // Gives the next tile; false once every tile of the layout was given.
  bool Next(PlacedTile& tile);

 private:
  const uint8_t* header_;
  SpriteLayoutFields fields_;
  uint32_t next_ = 0;    // the tile Next gives
  uint64_t bandStart_;   // sheet offset of the current band
  uint64_t column_ = 0;  // of the next tile within its band
};
