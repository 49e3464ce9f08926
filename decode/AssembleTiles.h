#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/DecodeResult.h"

// Byte offsets of the fields of a sprite layout header (the 1024-byte block at package byte 1024).
constexpr std::size_t kLayoutTileCount = 6;
constexpr std::size_t kLayoutTileWidth = 8;
constexpr std::size_t kLayoutTileHeight = 10;
constexpr std::size_t kLayoutSheetStride = 28;
constexpr std::size_t kLayoutPlainStrips = 35;
constexpr std::size_t kLayoutPlacements = 48;  // 4 bytes per tile: xFixed (>> 4), yFixed (>> 3)
constexpr std::size_t kLayoutSize = 1024;
constexpr uint32_t kMaxTileCount = (kLayoutSize - kLayoutPlacements) / 4;  // 244

// Builds a sprite picture of imageWidth x imageHeight bytes (from converterState) in out: clears it
// to index 0, then copies every tile of the decoded sheet to its placement. The tiles lie in bands of
// tileHeight rows below the plain picture (16 x plainStrips rows of sheetStride bytes), side by side;
// a band ends when the next tile would start at or past the stride. Tile rows are not clipped at the
// right edge: they run on into the next row of the picture, as the game lays them out.
//
// sheet, sheetBytes: the decoded sheet and how many bytes of it were decoded.
// header: the 1024-byte sprite layout header.
// Returns 16 x plainStrips, the height of the plain picture at the top of the sheet, also on a fault.
// Faults: TooManyTiles (above 244), TileOutsidePicture, TileOutsideSheet; nothing is read or written
// outside the sheet's decoded bytes and the picture.
DecodeResult AssembleTiles(const uint8_t* sheet, std::size_t sheetBytes, const uint8_t* header,
                           uint8_t* out);
