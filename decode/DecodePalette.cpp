/*
 * Converts a colour table entry by entry; the format code decides only the entry count and source
 * order.
 */
#include "decode/DecodePalette.h"

namespace {

PaletteEntry ConvertEntry(const uint8_t* s) {
  return PaletteEntry{s[2], s[1], s[0], DecodedAlpha(s[3])};
}

}  // namespace

void DecodePalette(const uint8_t* source, Palette& palette, uint32_t formatCode) {
  if (IsLinear16Palette(formatCode)) {
    for (unsigned i = 0; i < 16; ++i) palette.entries[i] = ConvertEntry(source + 4 * i);
    return;
  }
  for (unsigned i = 0; i < 256; ++i) {
    // Palette entry 8 reads source entry 16, at byte 64, and entry 16 reads entry 8.
    palette.entries[i] = ConvertEntry(source + 4 * SwizzledPaletteIndex(i));
  }
}
