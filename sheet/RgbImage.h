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
  RgbImage(int32_t w, int32_t h, Rgb fill)
      : width(w), height(h), pixels(3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    for (std::size_t k = 0; k < pixels.size(); k += 3) {
      pixels[k] = fill.red;
      pixels[k + 1] = fill.green;
      pixels[k + 2] = fill.blue;
    }
  }

  // The three bytes of pixel x of row y.
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x));
  }
  const uint8_t* At(int32_t x, int32_t y) const { return const_cast<RgbImage*>(this)->At(x, y); }
};
