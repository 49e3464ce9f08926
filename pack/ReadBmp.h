#pragma once

#include <cstdint>
#include <span>

#include "pack/EditedPicture.h"

// Reads an uncompressed BMP file: the forms the converter writes (8-bit and 4-bit with the alpha
// byte in the colour table, 24-bit), and what editors make of them (1-bit, a shorter colour table,
// rows stored top row first, the longer information headers). A colour table whose fourth bytes are
// all 0 carries no alpha. Compressed files, other bit depths and damaged headers are refused.
EditedPictureFile ReadBmp(std::span<const uint8_t> bytes);
