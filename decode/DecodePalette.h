#pragma once

#include <cstdint>

#include "core/ConverterState.h"

// Colour-table formats of the game: 32-bit entries of red, green, blue and alpha (0x80 opaque).
constexpr uint32_t kPaletteSwizzled256 =
    0x300;                                    // 256 entries, runs 8-15 and 16-23 of each 32 swapped
constexpr uint32_t kPaletteLinear16 = 0x304;  // 16 entries in plain order

// Bytes of source that each format reads.
constexpr uint32_t kPaletteSwizzled256Bytes = 1024;
constexpr uint32_t kPaletteLinear16Bytes = 64;

// Fills palette from a colour table in the game's format: red and blue change places and alpha
// moves from the 0-128 scale to 0-255 (0x80 and above give 255, below it doubles). formatCode with
// 4 in its low four bits selects the 16-entry table, which leaves entries 16-255 as they were; any
// other code the 256-entry swizzled table. source must hold the bytes that the format reads.
void DecodePalette(const uint8_t* source, Palette& palette, uint32_t formatCode);

// The source entry that palette entry i takes in the swizzled order: bits 3 and 4 exchanged.
constexpr unsigned SwizzledPaletteIndex(unsigned i) {
  return (i & 0xE7) | (i & 0x08) << 1 | (i & 0x10) >> 1;
}
