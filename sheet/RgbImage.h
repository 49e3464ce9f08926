// A picture of red, green and blue bytes, as v4conv's contact sheet is drawn and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

struct RgbImage {
  int32_t width = 0;            // pixels
  int32_t height = 0;           // rows
  std::vector<uint8_t> pixels;  // red, green, blue per pixel, rows from the top, no gaps

  RgbImage() = default;
  RgbImage(int32_t w, int32_t h, Rgb fill) : width(w), height(h) {
    pixels.reserve(3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int32_t k = 0; k < w * h; ++k) {
      pixels.insert(pixels.end(), {fill.red, fill.green, fill.blue});
    }
  }

  // The three bytes of pixel x of row y.
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x));
  }
  const uint8_t* At(int32_t x, int32_t y) const { return const_cast<RgbImage*>(this)->At(x, y); }
};
