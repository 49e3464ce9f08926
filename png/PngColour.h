#pragma once

#include <cstdint>

// A colour table entry as PLTE gives it, with its alpha from tRNS (255 where there is none).
struct PngColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;
};
