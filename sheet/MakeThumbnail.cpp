/*
 * Scales a palette picture down by averaging boxes of pixels and lays the result over a
 * checkerboard. ThumbnailFactor finds the box size that MakeThumbnail takes as factor.
 * MakeThumbnail reads the picture row by row through IndexAt and gathers one band of boxes at a
 * time, with one BoxSum per thumbnail column.
 */
#include "sheet/MakeThumbnail.h"

#include <algorithm>
#include <vector>

namespace {

int32_t CeilDivide(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// Sixteen-colour pixels run on from row to row without padding: in a picture 5 wide, pixel (0, 1)
// is number 5, the low nibble of byte 2.
uint8_t IndexAt(const IndexedPicture& picture, int32_t x, int32_t y) {
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x);
  if (picture.colorCount != 16) return picture.indexes[at];
  const uint8_t pair = picture.indexes[at / 2];
  return at % 2 == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0x0F);
}

// Sums of a box of pixels: colours weighted by their alpha, and the alpha itself. 64 bits, since a
// very long, narrow picture makes boxes of many pixels.
struct BoxSum {
  uint64_t red, green, blue, alpha, count;
};

}  // namespace

// 640 x 448 needs 4 for its width and 2 for its height; the larger keeps both within bounds.
int32_t ThumbnailFactor(int32_t width, int32_t height) {
  return std::max({CeilDivide(width, kThumbnailWidth), CeilDivide(height, kThumbnailHeight), 1});
}

RgbImage MakeThumbnail(const IndexedPicture& picture, int32_t factor) {
  const int32_t width = CeilDivide(picture.width, factor);
  const int32_t height = CeilDivide(picture.height, factor);
  RgbImage thumbnail(width, height, kCheckerLight);
  std::vector<BoxSum> sums(static_cast<std::size_t>(width));
  for (int32_t ty = 0; ty < height; ++ty) {
    std::fill(sums.begin(), sums.end(), BoxSum{});
    const int32_t lastRow = std::min((ty + 1) * factor, picture.height);
    for (int32_t y = ty * factor; y < lastRow; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const PaletteEntry& colour = picture.palette->entries[IndexAt(picture, x, y)];
        BoxSum& sum = sums[static_cast<std::size_t>(x / factor)];
        // Weighting by alpha keeps the colour of fully transparent pixels out of the mean.
        sum.red += colour.red * uint64_t{colour.alpha};
        sum.green += colour.green * uint64_t{colour.alpha};
        sum.blue += colour.blue * uint64_t{colour.alpha};
        sum.alpha += colour.alpha;
        ++sum.count;
      }
    }
    for (int32_t tx = 0; tx < width; ++tx) {
      const BoxSum& sum = sums[static_cast<std::size_t>(tx)];
      const bool light = (tx / kCheckerSquare + ty / kCheckerSquare) % 2 == 0;
      const Rgb under = light ? kCheckerLight : kCheckerDark;
      // The box's mean colour over the square: (mean of colour x alpha + (255 - mean alpha) x
      // under) / 255, rounded to the nearest.
      const uint64_t whole = 255 * sum.count;
      const auto over = [&](uint64_t weighted, uint8_t background) {
        // Adding half of whole makes the truncating division round. One opaque and one clear pixel
        // of red 200 over white give (51000 + 65025 + 255) / 510 = 228.
        const uint64_t numerator = weighted + (whole - sum.alpha) * background + whole / 2;
        return static_cast<uint8_t>(numerator / whole);
      };
      uint8_t* out = thumbnail.At(tx, ty);
      out[0] = over(sum.red, under.red);
      out[1] = over(sum.green, under.green);
      out[2] = over(sum.blue, under.blue);
    }
  }
  return thumbnail;
}
