/*
 * Converts colour-table entries one at a time, reordering them for the 256-entry form.
 */
#include "decode/DecodePalette.h"

namespace {

PaletteEntry ConvertEntry(const uint8_t* s) {
  // 0x7F doubles to 254, so 255 comes only from 0x80 and above.
  const uint8_t alpha = s[3] >= 0x80 ? uint8_t{0xFF} : static_cast<uint8_t>(s[3] * 2);
  return PaletteEntry{s[2], s[1], s[0], alpha};
}

}  // namespace

void DecodePalette(const uint8_t* source, Palette& palette, uint32_t formatCode) {
  if ((formatCode & 0xF) == 4) {
    for (unsigned i = 0; i < 16; ++i) palette.entries[i] = ConvertEntry(source + 4 * i);
    return;
  }
  for (unsigned i = 0; i < 256; ++i) {
    // Entry 8 takes source entry 16, and 16 takes 8.
    palette.entries[i] = ConvertEntry(source + 4 * SwizzledPaletteIndex(i));
  }
}
