#pragma once

#include <cstdint>
#include <vector>

#include "sheet/RgbImage.h"

// The bytes of image as a PNG file: 8-bit RGB, no alpha, encoded by EncodePng (png/) into memory.
// Empty when libpng failed (it ran out of memory) or this build has no libpng (PngAvailable).
std::vector<uint8_t> EncodeRgbPng(const RgbImage& image);
