// Drawing on an IndexImage: ramps, rectangles, ellipses, triangles, checkerboards, speckle and
// text. Every shape is clipped to the picture, so callers may place shapes partly outside it.
#pragma once

#include <cstdint>
#include <string_view>

#include "font/Font5x7.h"
#include "tools/IndexImage.h"
#include "tools/SampleRandom.h"

struct Rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct Point {
  int32_t x;
  int32_t y;
};

enum class RampDirection { Horizontal, Vertical, Diagonal };

// Fills area with indexes from first to last (either may be the larger), evenly along direction.
void FillRamp(IndexImage& image, Rect area, uint8_t first, uint8_t last, RampDirection direction);

void FillRect(IndexImage& image, Rect area, uint8_t index);

// The ellipse inscribed in bounds.
void FillEllipse(IndexImage& image, Rect bounds, uint8_t index);

void FillTriangle(IndexImage& image, Point a, Point b, Point c, uint8_t index);

// Squares of cell pixels, index a in the top-left one.
void FillCheckerboard(IndexImage& image, Rect area, int32_t cell, uint8_t a, uint8_t b);

// Replaces about percent of the pixels in area with random indexes from first to first + count - 1,
// leaving index 0 alone (the empty background of a sprite): a texture that compresses poorly.
void Speckle(IndexImage& image, Rect area, SampleRandom& random, uint8_t first, int32_t count,
             int32_t percent);

// Blocks of random 5 x 5 strokes on a grid of scale-sized dots: text-like marks of no script.
void FillGlyphBlocks(IndexImage& image, Rect area, int32_t scale, SampleRandom& random,
                     uint8_t index);

// Writes text in our 5 x 7 font (font/Font5x7.h, which also gives TextWidth), each dot
// scale x scale pixels, one dot column between letters.
void DrawText(IndexImage& image, Point at, int32_t scale, std::string_view text, uint8_t index);
