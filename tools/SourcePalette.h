// Colour tables as the game stores them: entries of red, green, blue and an alpha on which 0x80 and
// above is opaque; 256-entry tables in swizzled order, 16-entry tables in plain order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/DecodePalette.h"
#include "tools/SampleRandom.h"

struct SourceColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;  // as stored: 0x80 and above opaque, below it half the displayed alpha
                  // (DecodedAlpha)
};

// A picture is blended when any entry of its table, used by a pixel or not, decodes below 254: one
// that does not count as opaque (output/Translucency.h).
bool IsTranslucent(const std::vector<SourceColour>& colours);

enum class PaletteStyle {
  Opaque,            // every alpha 0x80 or above
  NearOpaque,        // alpha 0x7F (254) mixed with 0x80 (255): shown and written as opaque
  Translucent,       // the background and a share of the used entries below 0x7F
  TranslucentSpare,  // opaque, but for one spare entry that no pixel uses (256 entries only)
};

// Where the drawings find their colours in a table made by MakePalette.
struct PaletteLayout {
  uint8_t background;  // entry 0: the uncovered background of sprites
  uint8_t rampFirst;   // a ramp of related colours, for gradients
  uint8_t rampLast;
  uint8_t accentFirst;  // strong colours for shapes and text; the first is red, the second blue
  uint8_t accentCount;
  uint8_t spareFirst;  // entries no drawing uses (256 entries only; equal to the count otherwise)
};

PaletteLayout LayoutOfPalette(int32_t colourCount);

// A table of colourCount (16 or 256) entries in the given style, with a ramp of colours that random
// chooses, so that every picture has colours of its own.
std::vector<SourceColour> MakePalette(PaletteStyle style, int32_t colourCount,
                                      SampleRandom& random);

// Stores colours at file byte at as the game does: 256 entries swizzled (entry i at the place of i
// with bits 3 and 4 exchanged), 16 entries in plain order; four bytes red, green, blue, alpha.
void StoreColourTable(std::vector<uint8_t>& file, std::size_t at,
                      const std::vector<SourceColour>& colours);
