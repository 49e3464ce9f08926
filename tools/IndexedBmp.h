// An 8-bit BMP of a drawing, as an editor saves an indexed picture: the sample set's retouches.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/IndexImage.h"
#include "tools/SourcePalette.h"

// The drawing as an uncompressed 8-bit BMP (a 40-byte header, rows bottom first, each padded to 4
// bytes) whose colour table holds colours (up to 256 entries), red, green and blue as stored.
std::vector<uint8_t> IndexedBmp(const IndexImage& image, const std::vector<SourceColour>& colours);
