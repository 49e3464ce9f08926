#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/DecodeResult.h"
#include "decode/SpriteLayout.h"

// Builds a sprite picture of width x height bytes in out: clears it to index 0, then copies every
// tile of the decoded sheet to its placement (TileBands). Tile rows are not clipped at the right
// edge: they run on into the next row of the picture, as the game lays them out.
//
// sheet, sheetBytes: the decoded sheet and how many bytes of it were decoded.
// header: the 1024-byte sprite layout header.
// out, width, height: the picture, width x height bytes.
// Returns 16 x plainStrips, the height of the plain picture at the top of the sheet, also on a
// fault. Faults: TooManyTiles (above 244), TileOutsidePicture, TileOutsideSheet; nothing is read or
// written outside the sheet's decoded bytes and the picture.
DecodeResult AssembleTiles(const uint8_t* sheet, std::size_t sheetBytes, const uint8_t* header,
                           uint8_t* out, int32_t width, int32_t height);
