#pragma once

#include <cstdint>
#include <vector>

#include "sheet/RgbImage.h"

// The bytes of image as a PNG file: 8-bit RGB, no alpha, encoded by libpng. Empty when libpng
// failed (it ran out of memory) or this build has no libpng (PngAvailable in output/WritePng.h).
std::vector<uint8_t> EncodeRgbPng(const RgbImage& image);
