#pragma once

#include <cstdint>
#include <vector>

// Marks a byte of a sprite picture that no tile lands on: AssembleTiles leaves index 0 there.
constexpr int32_t kNoTile = -1;

// The inverse of AssembleTiles' copy: for every byte of a sprite picture of width x height bytes,
// the offset in the decoded sheet that AssembleTiles copies into it, or kNoTile. Where tiles
// overlap, the last tile to land wins, as in the assembly. The walk over the bands is
// AssembleTiles' own: tiles side by side from below the plain picture, a new band when the next
// tile would start at or past the stride, rows that run on past the right edge into the next row
// (TileBands).
//
// header: the sprite layout header of a record that AssembleTiles assembled without a fault, so
// that every tile lies inside the picture; a tile that would not is left out.
std::vector<int32_t> TileOrigins(const uint8_t* header, int32_t width, int32_t height);
