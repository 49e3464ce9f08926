// A picture as the generator draws it: one colour index per pixel, rows from the top, no gaps. It
// is the truth the manifest describes; the file writers turn it into the game's stored forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IndexImage {
  int32_t width = 0;   // pixels
  int32_t height = 0;  // rows
  std::vector<uint8_t> pixels;

  IndexImage() = default;
  IndexImage(int32_t w, int32_t h, uint8_t fill = 0)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  uint8_t& At(int32_t x, int32_t y) { return pixels[Offset(x, y)]; }
  uint8_t At(int32_t x, int32_t y) const { return pixels[Offset(x, y)]; }

 private:
  std::size_t Offset(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};
