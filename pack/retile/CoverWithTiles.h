// The first step of giving a sprite a new tiling: where its tiles go in the picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A tile's place in a sprite picture.
struct TileSpot {
  int32_t x;  // column of its left edge
  int32_t y;  // row of its top edge
};

// A sprite picture and the size of the tiles it is to be made of.
struct TileGeometry {
  int32_t pictureWidth;   // pixels
  int32_t pictureHeight;  // rows
  int32_t tileWidth;      // pixels, 1 to pictureWidth
  int32_t tileHeight;     // rows, 1 to pictureHeight
};

// Places tiles so that every pixel of indexes (pictureWidth x pictureHeight, rows from the top)
// that is not colour 0 lies under one; a pixel of colour 0 needs none, since the assembly clears
// the picture to 0 before it copies the tiles. Every tile lies wholly inside the picture: none runs
// past its right edge or its last row. Tiles may overlap: each is to show the picture's own pixels,
// so whichever of two lands last shows the same.
//
// The placement is free, not bound to a grid: the fewer tiles of two covers, each without the
// tiles that the others make needless: a grid at the origin that needs the fewest cells, its cells
// at the edges moved inward, and a sweep that puts each tile's top on the first row left to cover
// and its left edge where it covers the most. On a grid an island of art that straddles a cell
// line takes two tiles or four; the sweep takes one.
// Returns the tiles in the order of the rows they start on, then of their columns.
std::vector<TileSpot> CoverWithTiles(std::span<const uint8_t> indexes,
                                     const TileGeometry& geometry);
