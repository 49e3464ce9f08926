// A sprite record of BU.BIN or FC.BIN read the plain way, straight from the format, without the
// converter's walk, its band walk or its decoder: the record's length from its end entry, each
// chunk decoded by the plain LZSS decoder (ReferenceDecodeLzss) one after the other, and each tile
// copied from the sheet to its placement while the bands are counted off. It is the independent
// reader that the packer's tests hold a rebuilt record to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ReferenceSprite {
  std::size_t start = 0;        // file offset of the record
  std::size_t length = 0;       // bytes to the next record
  std::vector<uint8_t> sprite;  // width x height colour indexes, rows from the top
  std::vector<uint8_t> plain;   // the plain picture: the sheet's first 16 x plainStrips rows of
                                // stride bytes; empty when plainStrips is 0
  bool sound = false;           // every chunk, tile and plain row lay inside what was read
};

// The records of a sprite file from its first byte to its end, each sprite width x height.
std::vector<ReferenceSprite> ReadReferenceSprites(std::span<const uint8_t> file, int32_t width,
                                                  int32_t height);
