#pragma once

#include <cstdint>
#include <span>

#include "pack/edits/EditedPicture.h"

// Reads an uncompressed BMP file: the forms the converter writes (8-bit and 4-bit with the alpha
// byte in the colour table, 24-bit), and what editors make of them (1-bit, a shorter colour table,
// rows stored top row first, the longer information headers, 32-bit with or without alpha, also
// with the bit fields that name the usual byte order). A colour table whose fourth bytes are all
// 0, and a 32-bit file whose fourth bytes are all 0, carry no alpha. Compressed files, other bit
// depths or bit fields, pictures larger than any of the game and damaged headers are refused.
EditedPictureFile ReadBmp(std::span<const uint8_t> bytes);
