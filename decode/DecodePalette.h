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

// Whether formatCode selects the 16-entry table: 4 in its low four bits. Every other code selects
// the 256-entry swizzled table.
constexpr bool IsLinear16Palette(uint32_t formatCode) { return (formatCode & 0xF) == 4; }

// Bytes of source that the format of formatCode reads.
constexpr uint32_t PaletteSourceBytes(uint32_t formatCode) {
  return IsLinear16Palette(formatCode) ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes;
}

// The alpha of a table entry on the game's scale: kStoredOpaque and above is opaque, and every
// value below it is half the alpha.
constexpr uint8_t kStoredOpaque = 0x80;

// The alpha (0 to 255) that a stored alpha stands for: 255 from kStoredOpaque on, else its double.
constexpr uint8_t DecodedAlpha(uint8_t stored) {
  return stored >= kStoredOpaque ? uint8_t{255} : static_cast<uint8_t>(stored * 2);
}

// Whether a table can hold alpha: 255, or an even value below it.
constexpr bool IsStorableAlpha(unsigned alpha) { return alpha == 255 || alpha % 2 == 0; }

// The highest alpha below 255 that a table can hold (stored 0x7F): editors and colour tables of
// 8 bits a channel show it as 255.
constexpr uint8_t kAlmostOpaqueAlpha = DecodedAlpha(kStoredOpaque - 1);  // 254

// Fills palette from a colour table in the game's format: red and blue change places and alpha
// moves from the 0-128 scale to 0-255 (DecodedAlpha). formatCode selects the table
// (IsLinear16Palette): the 16-entry one leaves entries 16-255 as they were. source must hold the
// bytes that the format reads (PaletteSourceBytes).
void DecodePalette(const uint8_t* source, Palette& palette, uint32_t formatCode);

// The source entry that palette entry i takes in the swizzled order: bits 3 and 4 exchanged.
constexpr unsigned SwizzledPaletteIndex(unsigned i) {
  return (i & 0xE7) | (i & 0x08) << 1 | (i & 0x10) >> 1;
}
