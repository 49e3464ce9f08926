/*
 * Makes colour tables and stores them in a file image. MakePalette takes the entry ranges from
 * LayoutOfPalette, fills every entry with an opaque colour, and then goes over the table again to
 * change alphas as the style asks. It draws two random numbers whatever the style, so one seed
 * gives the same colours in every style.
 */
#include "tools/SourcePalette.h"

#include <algorithm>
#include <cmath>

#include "output/Translucency.h"

namespace {

struct Rgb {
  double red;
  double green;
  double blue;
};

// A colour from hue (0 to 1, wrapping), saturation and value (0 to 1).
Rgb FromHsv(double hue, double saturation, double value) {
  // Keeps the fraction only: 1.25 becomes 0.25, and -0.25 becomes 0.75.
  hue -= std::floor(hue);
  const double h = hue * 6.0;
  const double c = value * saturation;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  const double m = value - c;
  Rgb rgb{0, 0, 0};
  // Each sixth of the hue circle has its own order of channels. Hue 0.5 gives h = 3 and x = c, so
  // red gets nothing and green and blue are equal. Adding m then lifts all three so that the
  // largest equals value.
  switch (static_cast<int>(h)) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
  }
  return {rgb.red + m, rgb.green + m, rgb.blue + m};
}

uint8_t Channel(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

SourceColour Opaque(Rgb rgb) {
  return {Channel(rgb.red), Channel(rgb.green), Channel(rgb.blue), 0x80};
}

}  // namespace

bool IsTranslucent(const std::vector<SourceColour>& colours) {
  return std::any_of(colours.begin(), colours.end(),
                     [](const SourceColour& c) { return !CountsAsOpaque(DecodedAlpha(c.alpha)); });
}

PaletteLayout LayoutOfPalette(int32_t colourCount) {
  // With 16 entries the ramp takes 1 to 9 and the accents 10 to 15, leaving no spares. Otherwise
  // the ramp takes 1 to 191, the accents 192 to 239 and the spares start at 240.
  if (colourCount == 16) return {0, 1, 9, 10, 6, 16};
  return {0, 1, 191, 192, 48, 240};
}

std::vector<SourceColour> MakePalette(PaletteStyle style, int32_t colourCount,
                                      SampleRandom& random) {
  const PaletteLayout layout = LayoutOfPalette(colourCount);
  std::vector<SourceColour> colours(static_cast<std::size_t>(colourCount));

  // A ramp from a dark colour of one hue to a light colour of another.
  const double hue = random.Below(1000) / 1000.0;
  const double hueShift = 0.15 + random.Below(500) / 1000.0;
  colours[layout.background] = Opaque(FromHsv(hue + 0.5, 0.6, 0.15));
  const int32_t rampSteps = layout.rampLast - layout.rampFirst;
  for (int32_t i = 0; i <= rampSteps; ++i) {
    // Runs from 0 to 1 with both ends included, so saturation falls from 0.85 to 0.35 while value
    // rises from 0.2 to 1.
    const double t = static_cast<double>(i) / rampSteps;
    colours[static_cast<std::size_t>(layout.rampFirst + i)] =
        Opaque(FromHsv(hue + hueShift * t, 0.85 - 0.5 * t, 0.2 + 0.8 * t));
  }
  // Accents: red and blue first (a swap of the two channels shows at once), then scattered hues.
  colours[layout.accentFirst] = {235, 28, 36, 0x80};
  colours[layout.accentFirst + 1u] = {20, 48, 225, 0x80};
  for (int32_t i = 2; i < layout.accentCount; ++i) {
    colours[static_cast<std::size_t>(layout.accentFirst + i)] =
        Opaque(FromHsv(hue + 0.618 * i, 0.9, 0.6 + 0.4 * (i % 2)));
  }
  for (int32_t i = layout.spareFirst; i < colourCount; ++i) {
    colours[static_cast<std::size_t>(i)] = Opaque(FromHsv(hue + 0.05 * i, 0.3, 0.5));
  }

  for (std::size_t i = 0; i < colours.size(); ++i) {
    uint8_t& alpha = colours[i].alpha;
    switch (style) {
      // The remainder keeps the sum within a byte: entry 2 gets 0x80 + 74 = 0xCA.
      case PaletteStyle::Opaque:
        // Every stored alpha from 0x80 up means opaque, not only 0x80 itself.
        if (i % 5 == 2) alpha = static_cast<uint8_t>(0x80 + (i * 37) % 0x80);
        break;
      case PaletteStyle::NearOpaque:
        if (i % 3 != 1) alpha = 0x7F;
        break;
      case PaletteStyle::Translucent:
        if (i == layout.background) {
          alpha = 0;
        } else if (i % 4 == 1) {
          // Entry 1 gets 29, and entry 5 gets 145 % 127 = 18.
          alpha = static_cast<uint8_t>((i * 29) % 0x7F);  // 0 to 0x7E
        } else if (i % 4 == 3) {
          alpha = 0x7F;
        }
        break;
      case PaletteStyle::TranslucentSpare:
        // Entry 253 of 256 is a spare; in a table of 16 this would be entry 13, an accent.
        if (i == static_cast<std::size_t>(colourCount) - 3) alpha = 0x7E;
        break;
    }
  }
  return colours;
}

void StoreColourTable(std::vector<uint8_t>& file, std::size_t at,
                      const std::vector<SourceColour>& colours) {
  const bool swizzled = colours.size() == 256;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Entry 8 goes to place 16 and entry 16 to place 8, while entry 24, with both bits set, stays
    // put.
    const std::size_t place = swizzled ? (i & 0xE7) | (i & 0x08) << 1 | (i & 0x10) >> 1 : i;
    const SourceColour& colour = colours[i];
    const std::size_t entry = at + 4 * place;
    file.at(entry) = colour.red;
    file.at(entry + 1) = colour.green;
    file.at(entry + 2) = colour.blue;
    file.at(entry + 3) = colour.alpha;
  }
}
