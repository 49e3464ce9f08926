#pragma once

#include <cstdint>
#include <vector>

#include "pack/locks/PixelLocks.h"

// The mask of a picture of width x height pixels as a PNG file, to lie over the picture as a layer
// in an editor: fully transparent where a pixel may be edited freely, and elsewhere opaque in the
// colour of its lock (ShowColours.h). An indexed PNG of four colours with their alpha, at 2 bits a
// pixel. Empty when the picture has no pixels, or libpng failed or is not in this build.
std::vector<uint8_t> MaskPng(const PixelLocks& locks, int32_t width, int32_t height);
