#pragma once

#include <cstdint>
#include <vector>

#include "pack/edits/EditedPicture.h"

// The colours of an edited picture as the file shows them: blue, green, red and alpha for each
// pixel, top row first; an indexed file's through its own table (an index past the table is black
// and opaque), alpha 255 where the file has none.
std::vector<uint8_t> EditColours(const EditedPicture& edit);
