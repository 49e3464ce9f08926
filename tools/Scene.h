// Whole pictures composed of the drawing primitives, each different with its random numbers and
// each carrying its own name in large letters, so that a viewer can tell which picture it sees and
// whether it is flipped or its red and blue are swapped.
#pragma once

#include <string_view>

#include "tools/IndexImage.h"
#include "tools/SampleRandom.h"
#include "tools/SourcePalette.h"

// A full picture: a ramp over the whole area, a checkerboard, shapes, glyph blocks and the label.
// Uses the background entry as a thin frame on the left and top edges, never the spare entries.
void DrawScene(IndexImage& image, const PaletteLayout& colours, SampleRandom& random,
               std::string_view label);

// A sprite: a figure of lopsided shapes on the background entry 0, its label, and speckle over
// speckledPercent of the figure's pixels (a texture like the game's dithered sprites, which keeps
// the compressed record from being tiny).
void DrawSprite(IndexImage& image, const PaletteLayout& colours, SampleRandom& random,
                std::string_view label, int32_t speckledPercent);
