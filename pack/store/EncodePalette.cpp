/*
 * Writes a decoded palette into a colour table in place. The alphas are all checked before the
 * first write, so a refusal leaves the table untouched.
 */
#include "pack/store/EncodePalette.h"

#include "decode/DecodePalette.h"

namespace {

constexpr uint8_t kStoredOpaque = 0x80;

uint8_t DecodedAlpha(uint8_t stored) {
  return stored >= kStoredOpaque ? uint8_t{255} : static_cast<uint8_t>(stored * 2);
}

}  // namespace

Refusal EncodePalette(const PaletteEntry* target, uint32_t formatCode, uint8_t* stored) {
  const bool sixteen = (formatCode & 0xF) == 4;
  const unsigned count = sixteen ? 16 : 256;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned alpha = target[i].alpha;
    // Below opaque, decoding doubles the stored value, so 100 comes from 50 but 101 from nothing.
    if (alpha != 255 && alpha % 2 != 0) {
      return {.code = RefusalCode::OddAlpha, .value = i, .alpha = alpha};
    }
  }
  for (unsigned i = 0; i < count; ++i) {
    uint8_t* entry = stored + 4 * (sixteen ? i : SwizzledPaletteIndex(i));
    const PaletteEntry& want = target[i];
    entry[0] = want.red;
    entry[1] = want.green;
    entry[2] = want.blue;
    // Several stored values decode to 255, so the decoded values are compared: a stored 0xFF stays
    // 0xFF.
    if (DecodedAlpha(entry[3]) != want.alpha) {
      entry[3] = want.alpha == 255 ? kStoredOpaque : static_cast<uint8_t>(want.alpha / 2);
    }
  }
  return {};
}
