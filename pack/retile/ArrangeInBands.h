// The second step of giving a sprite a new tiling: the order of its tiles, which is also the order
// in which they lie in the sheet's bands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pack/retile/CoverWithTiles.h"

// How a sheet's bands hold tiles, by the rule of the assembly's walk (TileBands): side by side from
// column 0, a new band when the next tile would start at or past the stride. Where the stride is
// not a multiple of the tile width, the last tile of a band starts before the end of the row and
// runs on into the sheet's next rows: its last runOn columns are the first runOn bytes of the row
// below, which the band's first tile (one row down) and, from its last row, the next band's first
// tile take too.
struct BandShape {
  int32_t tilesPerBand;
  int32_t runOn;  // bytes, 0 when the stride is a multiple of the tile width
};

// stride: bytes per sheet row; tileWidth: 1 to stride.
BandShape ShapeOfBands(int32_t stride, int32_t tileWidth);

// A tile in the order of the layout.
struct ArrangedTile {
  TileSpot spot;
  bool filler;  // no pixel shows its bytes: the next tile lies on the same spot and covers it whole
};

// Orders the tiles of cover so that the sheet can hold each one's pixels of indexes: where the
// bands run on, the last tile of each band must show in its last columns what the band's first
// tile and the next band's first tile hold in their first ones, since they are the same sheet
// bytes. Such pairs are sought among the tiles (on the edges of art they are often all colour 0);
// where none agree, the last place of the band gets a filler, whose bytes nothing shows, and the
// band holds one tile of the cover fewer. With no run-on the cover keeps its order.
// geometry: the picture's and the tiles' sizes, the tile width at most stride.
std::vector<ArrangedTile> ArrangeInBands(const std::vector<TileSpot>& cover,
                                         std::span<const uint8_t> indexes,
                                         const TileGeometry& geometry, int32_t stride);
