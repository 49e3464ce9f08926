/*
 * Fills shapes and patterns into a picture of palette indices. Each routine walks the pixels of
 * its area that Clip leaves inside the picture, or draws through FillRect, so areas may hang over
 * the edges. Patterns are measured from the unclipped area, so clipping hides part of a shape
 * without shifting or rescaling the rest. The random patterns depend on the order of their draws.
 */
#include "tools/Draw.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The part of area that lies inside the picture.
Rect Clip(const IndexImage& image, Rect area) {
  // An area wholly outside gets width or height 0, so the callers' loops do not run: x 700 in a
  // picture 640 wide gives -60, raised to 0.
  const int32_t left = std::max(area.x, 0);
  const int32_t top = std::max(area.y, 0);
  const int32_t right = std::min(area.x + area.width, image.width);
  const int32_t bottom = std::min(area.y + area.height, image.height);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Which side of the line from a to b the point p lies on (twice the signed area of a, b, p).
int64_t Side(Point a, Point b, Point p) {
  // The differences are widened before they are multiplied, so the products are formed in 64 bits.
  return int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
}

}  // namespace

void FillRamp(IndexImage& image, Rect area, uint8_t first, uint8_t last, RampDirection direction) {
  const Rect clipped = Clip(image, area);
  const int32_t span = direction == RampDirection::Horizontal ? area.width
                       : direction == RampDirection::Vertical ? area.height
                                                              : area.width + area.height;
  const int32_t steps = last - first;
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) {
      const int32_t along = direction == RampDirection::Horizontal ? x - area.x
                            : direction == RampDirection::Vertical ? y - area.y
                                                                   : (x - area.x) + (y - area.y);
      // Multiplies before dividing to keep the fraction. From 10 to 20 over a width of 11, x
      // offset 5 gives 10 + 10 * 5 / 10 = 15 and offset 10 gives 20. A falling ramp has negative
      // steps; the max avoids dividing by zero for a span of 1.
      image.At(x, y) = static_cast<uint8_t>(first + steps * along / std::max(span - 1, 1));
    }
  }
}

void FillRect(IndexImage& image, Rect area, uint8_t index) {
  const Rect clipped = Clip(image, area);
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) image.At(x, y) = index;
  }
}

void FillEllipse(IndexImage& image, Rect bounds, uint8_t index) {
  const Rect clipped = Clip(image, bounds);
  // Inside when (dx / rx)^2 + (dy / ry)^2 <= 1, in integers scaled by 4 rx^2 ry^2.
  const int64_t rx = bounds.width;
  // rx and ry are full widths, and dx and dy are twice the distance from the centre to the pixel's
  // middle, which keeps even sizes exact. In a 4 x 4 box dx runs -3, -1, 1, 3: the corner gives
  // 144 + 144 = 288 > 256 and stays out, its neighbour 144 + 16 = 160 is in.
  const int64_t ry = bounds.height;
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    const int64_t dy = 2 * (y - bounds.y) + 1 - ry;
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) {
      const int64_t dx = 2 * (x - bounds.x) + 1 - rx;
      if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) image.At(x, y) = index;
    }
  }
}

void FillTriangle(IndexImage& image, Point a, Point b, Point c, uint8_t index) {
  const int32_t left = std::min({a.x, b.x, c.x});
  const int32_t top = std::min({a.y, b.y, c.y});
  const Rect clipped = Clip(image, {left, top, std::max({a.x, b.x, c.x}) - left + 1,
                                    std::max({a.y, b.y, c.y}) - top + 1});
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) {
      const Point p{x, y};
      const int64_t s1 = Side(a, b, p);
      const int64_t s2 = Side(b, c, p);
      const int64_t s3 = Side(c, a, p);
      // A pixel is outside only when the sides disagree. This works for corners in either turning
      // direction; a zero counts for both, so edges are drawn, and corners in one line leave just
      // that line's pixels.
      const bool anyNegative = s1 < 0 || s2 < 0 || s3 < 0;
      const bool anyPositive = s1 > 0 || s2 > 0 || s3 > 0;
      if (!(anyNegative && anyPositive)) image.At(x, y) = index;
    }
  }
}

void FillCheckerboard(IndexImage& image, Rect area, int32_t cell, uint8_t a, uint8_t b) {
  const Rect clipped = Clip(image, area);
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) {
      // Both differences are at least 0 after clipping, so the division rounds the same way
      // everywhere. cell must not be 0. With cell 8, offset (9, 3) gives 1 + 0, odd, hence b.
      const bool even = ((x - area.x) / cell + (y - area.y) / cell) % 2 == 0;
      image.At(x, y) = even ? a : b;
    }
  }
}

void Speckle(IndexImage& image, Rect area, SampleRandom& random, uint8_t first, int32_t count,
             int32_t percent) {
  const Rect clipped = Clip(image, area);
  for (int32_t y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int32_t x = clipped.x; x < clipped.x + clipped.width; ++x) {
      // Index 0 is left alone and uses up no random number, so the sequence depends on what is
      // already drawn.
      if (image.At(x, y) != 0 && random.Below(100) < percent) {
        image.At(x, y) = static_cast<uint8_t>(first + random.Below(count));
      }
    }
  }
}

void FillGlyphBlocks(IndexImage& image, Rect area, int32_t scale, SampleRandom& random,
                     uint8_t index) {
  const int32_t pitch = 6 * scale;  // five dots and a gap
  // A block is drawn only if its five dots fit whole; the gap after the last may be cut off. At
  // scale 1 a width of 11 holds two blocks, at 0 and 6.
  for (int32_t gy = 0; gy + 5 * scale <= area.height; gy += pitch) {
    for (int32_t gx = 0; gx + 5 * scale <= area.width; gx += pitch) {
      // A stroke set of one bar plus scattered dots, different in every block.
      const auto dots = static_cast<uint32_t>(random.Next());
      // Sets all five bits of one row. Bit 7 is column 2 of row 1, which at scale 2 lies 4 right
      // and 2 down. Bits from 25 up are ignored.
      const uint32_t strokes = dots | 0x1Fu << (5 * random.Below(5));
      for (int32_t bit = 0; bit < 25; ++bit) {
        if ((strokes >> bit & 1u) == 0) continue;
        FillRect(image,
                 {area.x + gx + bit % 5 * scale, area.y + gy + bit / 5 * scale, scale, scale},
                 index);
      }
    }
  }
}
