// A sprite given a new tiling (--retile): a layout and a sheet that the assembly makes into exactly
// the edited picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

// One new tiling of a sprite.
struct NewTiling {
  std::vector<uint8_t> sheet;   // the decoded sheet: the plain picture, then the bands of tiles
  std::vector<uint8_t> layout;  // the sprite layout header (1024 bytes) with the new tiles
  Retiling retiling;            // what it is and what it was (room left 0)
};

// The tilings that a sprite can be given, the first to be preferred.
struct NewTilings {
  Refusal refusal;                 // code None when there is a tiling
  std::vector<NewTiling> tilings;  // the record's own tile size first, where it can tile the edit,
                                   // then the other sizes of the file by their sheets' bytes
};

// Lays out tiles that show indexes (width x height, rows from the top) pixel for pixel when the
// assembly copies them: every pixel not colour 0 under a tile (CoverWithTiles), the tiles in bands
// as the walk reads them, their order such that the bytes that a band's last tile shares with the
// rows below agree (ArrangeInBands), and a sheet that holds each tile's pixels.
//
// The record keeps its stride, its plain strips and its plain picture, which are the first bytes of
// stream (the sheet as it is to be, with any edit of the plain picture), and every byte of layout
// but the tile count, the placements (their fraction bits 0) and the tile size where another one
// is taken. A tile size gives a tiling where it fits the stride and the picture, at most 244 tiles
// cover the edit and the sheet fits the converter's buffer: the record's own is tried, then the
// sizes of tileSizes (the file's other records'), which the caller takes where the own gives none
// or none whose data fit the record. Refused (NoTilingFits, with the nearest) when no size gives a
// tiling.
// layout: the record's sprite layout header as it is; stream: the package's decoded bytes.
NewTilings RetileSprite(std::span<const uint8_t> indexes, int32_t width, int32_t height,
                        std::span<const uint8_t> layout, std::span<const uint8_t> stream,
                        const std::vector<TileSize>& tileSizes);
