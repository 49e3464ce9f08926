// How the composer treats a palette's alpha: which entries count as opaque, which pictures are
// blended over the background colour, and the blend itself. The converter composes and writes by
// these rules; the packer's judge reads a flattened picture back by them, and the sample generator
// says by them what the converter must write.
#pragma once

#include <cstdint>

#include "core/ConverterState.h"
#include "decode/DecodePalette.h"

// Alpha 254 and 255 count as opaque: 254 is the highest step below 255 that a table holds
// (kAlmostOpaqueAlpha), which editors show as opaque.
constexpr bool CountsAsOpaque(unsigned alpha) { return alpha >= kAlmostOpaqueAlpha; }

// Whether the picture is blended over the background colour and written as a 24-bit BMP: an entry
// among the first colorCount of palette, used by a pixel or not, does not count as opaque.
inline bool IsTranslucent(const Palette& palette, int32_t colorCount) {
  for (int32_t i = 0; i < colorCount; ++i) {
    if (!CountsAsOpaque(palette.entries[i].alpha)) return true;
  }
  return false;
}

// One channel of a colour of the given alpha over the same channel of the background:
// ((255 - alpha) x background + colour x alpha) / 255, rounded down. Alpha 0 gives the background,
// 255 the colour; every alpha below 255 blends, 254 included.
constexpr uint8_t BlendChannel(unsigned colour, unsigned alpha, unsigned background) {
  return static_cast<uint8_t>(((255 - alpha) * background + colour * alpha) / 255);
}
