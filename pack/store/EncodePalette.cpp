/*
 * Checks all alphas before the first write, as a refusal found midway would leave a half-changed
 * table, then writes each colour where its index is stored.
 */
#include "pack/store/EncodePalette.h"

#include "decode/DecodePalette.h"

Refusal EncodePalette(const PaletteEntry* target, uint32_t formatCode, uint8_t* stored) {
  const bool sixteen = IsLinear16Palette(formatCode);
  const unsigned count = sixteen ? 16 : 256;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned alpha = target[i].alpha;
    if (!IsStorableAlpha(alpha)) {
      return {.code = RefusalCode::OddAlpha, .value = i, .alpha = alpha};
    }
  }
  for (unsigned i = 0; i < count; ++i) {
    uint8_t* entry = stored + 4 * (sixteen ? i : SwizzledPaletteIndex(i));
    const PaletteEntry& want = target[i];
    entry[0] = want.red;
    entry[1] = want.green;
    entry[2] = want.blue;
    // Compares decoded alphas, since different stored values can decode to 255; a new alpha of 100
    // is stored as 50.
    if (DecodedAlpha(entry[3]) != want.alpha) {
      entry[3] = want.alpha == 255 ? kStoredOpaque : static_cast<uint8_t>(want.alpha / 2);
    }
  }
  return {};
}
