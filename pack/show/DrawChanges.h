#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pack/show/PictureChanges.h"

// The changes picture of an edit of width x height pixels as a PNG file (8-bit RGB): the edit in
// its own colours (editColours: blue, green, red, alpha a pixel, over a mid grey where it is not
// opaque), its unchanged pixels dimmed, its changed pixels at full colour, and the pixels that made
// its refusal in the colours of their kinds (ShowColours.h), which the masks give them too. Empty
// when changes holds no pixels, or libpng failed or is not in this build.
std::vector<uint8_t> DrawChanges(const PictureChanges& changes,
                                 std::span<const uint8_t> editColours, int32_t width,
                                 int32_t height);
