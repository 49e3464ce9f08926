// A sprite record's pixels as the game stores them: a sheet of a plain picture over bands of
// tiles, and the layout header that places each tile in the finished sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/IndexImage.h"
#include "tools/SampleRandom.h"

struct SpriteLayout {
  int32_t tileWidth;    // pixels
  int32_t tileHeight;   // rows
  int32_t sheetStride;  // bytes per sheet row, and the plain picture's width
  int32_t plainStrips;  // plain picture rows at the top of the sheet, in strips of 16
  bool fractionBits;    // placements carry random fraction bits, which the walk drops
};

struct SpriteSheet {
  std::vector<uint8_t> layoutHeader;  // the 1024-byte sprite layout header
  std::vector<uint8_t> sheet;         // the decoded sheet, whole rows
  IndexImage assembled;               // the sprite the tiles build: the drawing where a tile lies,
                                      // index 0 elsewhere
};

// Cuts sprite into tiles on a grid at a random origin and packs them into a sheet below plain (a
// picture sheetStride wide and 16 x plainStrips high, or empty). Cells with nothing drawn get no
// tile, a few drawn ones neither, and no more than 244 tiles are placed, so parts of the sprite
// stay uncovered. Bands hold tiles side by side until the next would start at or past the stride;
// when the tile width does not divide the stride, the last tile of a band runs on into the next
// rows, so those sheet bytes belong to two tiles: the tile packed first keeps them and the drawing
// of the other takes them over, which is what the finished sprite then shows. Sheet bytes that no
// tile reads hold filler.
SpriteSheet BuildSpriteSheet(const IndexImage& sprite, const IndexImage& plain,
                             const SpriteLayout& layout, uint8_t filler, SampleRandom& random);

// About what a record takes to hold the whole of sprite, the drawing, where its tiles show only a
// part: the cells of a grid of the layout's tiles that hold art (moved inward at the picture's
// edges), and the bytes of a sheet of plain and those cells compressed by EncodeLzss.
struct FullArt {
  std::size_t cells;
  std::size_t bytes;
};
FullArt EstimateFullArt(const IndexImage& sprite, const IndexImage& plain,
                        const SpriteLayout& layout);
