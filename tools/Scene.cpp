/*
 * Composes pictures in layers, each painted over the one before, so the order of the calls decides
 * what stays visible; the label comes last and nothing covers it. Both functions draw from the
 * caller's random stream, so adding, removing or reordering a draw changes what later draws from
 * that stream give. Colours come from the PaletteLayout, which lets the same code serve 16-entry
 * and 256-entry tables.
 */
#include "tools/Scene.h"

#include <algorithm>

#include "tools/Draw.h"

namespace {

// Wraps k round the accents: with 6 accents from entry 10, k = 7 gives entry 11.
uint8_t Accent(const PaletteLayout& colours, int32_t k) {
  return static_cast<uint8_t>(colours.accentFirst + k % colours.accentCount);
}

uint8_t RandomAccent(const PaletteLayout& colours, SampleRandom& random) {
  return Accent(colours, random.Below(colours.accentCount));
}

// The largest scale at which label fits width with a margin, at most maxScale.
int32_t LabelScale(std::string_view label, int32_t width, int32_t maxScale) {
  // Scale 1 is the floor even when the label still does not fit; DrawText then clips it.
  int32_t scale = maxScale;
  while (scale > 1 && TextWidth(label, scale) + 2 * scale > width) --scale;
  return scale;
}

void DrawShapes(IndexImage& image, const PaletteLayout& colours, SampleRandom& random,
                int32_t count) {
  const int32_t w = image.width;
  const int32_t h = image.height;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t index = RandomAccent(colours, random);
    const int32_t x = random.Below(w);
    const int32_t y = random.Below(h);
    // std::max keeps the bound of Below above 0 in very narrow pictures; at width 640 the size
    // runs from 8 to 220.
    const int32_t sizeX = 8 + random.Below(std::max(w / 3, 1));
    const int32_t sizeY = 8 + random.Below(std::max(h / 3, 1));
    switch (random.Below(3)) {
      case 0: FillEllipse(image, {x, y, sizeX, sizeY}, index); break;
      case 1: FillRect(image, {x, y, sizeX, sizeY / 2 + 1}, index); break;
      default:
        // A right-angled, lopsided triangle: it points one way only.
        FillTriangle(image, {x, y}, {x + sizeX, y + sizeY / 3}, {x, y + sizeY}, index);
        break;
    }
  }
}

}  // namespace

void DrawScene(IndexImage& image, const PaletteLayout& colours, SampleRandom& random,
               std::string_view label) {
  const int32_t w = image.width;
  const int32_t h = image.height;
  const auto direction = static_cast<RampDirection>(random.Below(3));
  const bool rising = random.OneIn(2);
  FillRamp(image, {0, 0, w, h}, rising ? colours.rampFirst : colours.rampLast,
           rising ? colours.rampLast : colours.rampFirst, direction);

  // Every random number is drawn in a statement of its own: the order in which a call's arguments
  // are evaluated is unspecified, and the set must be the same whatever the compiler.
  const int32_t cell = 4 + random.Below(20);
  // A braced list is evaluated left to right, so these two draws keep their order.
  const Rect board{random.Below(w / 2 + 1), random.Below(h / 2 + 1), w / 3 + cell, h / 4 + cell};
  // Offsets 1 to 3 never reach accent 0, so the two kinds of square differ.
  const uint8_t boardOther = Accent(colours, 1 + random.Below(3));
  FillCheckerboard(image, board, cell, Accent(colours, 0), boardOther);
  const int32_t shapes = 3 + random.Below(5);
  DrawShapes(image, colours, random, shapes);
  const Rect glyphs{random.Below(w / 2 + 1), random.Below(h / 2 + 1), w / 2, h / 3};
  const int32_t glyphScale = 1 + random.Below(3);
  const uint8_t glyphIndex = RandomAccent(colours, random);
  FillGlyphBlocks(image, glyphs, glyphScale, random, glyphIndex);

  const int32_t scale = LabelScale(label, w, 8);
  FillRect(image, {0, 0, w, 2}, colours.background);
  FillRect(image, {0, 0, 3, h}, colours.background);
  // A letter is 7 dots high, so 9 x scale leaves a dot of margin above and below. At height 448
  // and scale 8, y runs from 8 to 383.
  const Point labelAt{scale + random.Below(std::max(w - TextWidth(label, scale) - 2 * scale, 1)),
                      scale + random.Below(std::max(h - 9 * scale, 1))};
  DrawText(image, labelAt, scale, label, Accent(colours, 0));
}

// The width must be at least 8 and the height at least 10, or Below gets a bound of 0.
void DrawSprite(IndexImage& image, const PaletteLayout& colours, SampleRandom& random,
                std::string_view label, int32_t speckledPercent) {
  const int32_t w = image.width;
  const int32_t h = image.height;
  std::fill(image.pixels.begin(), image.pixels.end(), colours.background);

  // A body off the centre, a flag on one side only, a base and a head of their own colours.
  const int32_t bodyX = w / 8 + random.Below(w / 8);
  const int32_t bodyY = h / 10 + random.Below(h / 10);
  FillEllipse(image, {bodyX, bodyY, w * 3 / 5, h * 3 / 4},
              static_cast<uint8_t>((colours.rampFirst + colours.rampLast) / 2));
  FillRamp(image, {bodyX + w / 8, bodyY + h / 8, w / 3, h / 2}, colours.rampFirst, colours.rampLast,
           RampDirection::Vertical);
  FillTriangle(image, {bodyX + w * 3 / 5, bodyY}, {w - 2, bodyY + h / 8},
               {bodyX + w * 3 / 5, bodyY + h / 3}, Accent(colours, 1));
  FillRect(image, {bodyX - w / 10, h - h / 8, w * 3 / 4, h / 10}, Accent(colours, 2));
  FillEllipse(image, {bodyX + w / 5, bodyY - h / 10, w / 5, h / 5}, Accent(colours, 3));
  // Speckle skips index 0, so the background stays empty; running it before the label keeps the
  // letters unbroken.
  Speckle(image, {0, 0, w, h}, random, colours.rampFirst, colours.rampLast - colours.rampFirst + 1,
          speckledPercent);

  const int32_t scale = LabelScale(label, w / 2, 5);
  DrawText(image, {bodyX, bodyY + h / 3}, scale, label, Accent(colours, 0));
}
