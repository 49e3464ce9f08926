#pragma once

#include <cstdint>
#include <span>

#include "pack/edits/EditedPicture.h"

// Reads a BMP file: the forms the converter writes (8-bit and 4-bit with the alpha byte in the
// colour table, 24-bit), and what editors make of them: 1-bit, a shorter colour table, RLE8 and
// RLE4 data (DecodeBmpRle), rows stored top row first, the 12-byte OS/2 core header with its
// 3-byte colour table entries, the longer information headers up to V4 and V5, 32-bit with or
// without alpha, also with the bit fields that name the usual byte order, with an alpha mask or
// without. The indexed forms give the colour table as the file has it, entry for entry.
//
// A colour table whose fourth bytes are all 0 (and one of 3-byte entries), and a 32-bit file whose
// fourth bytes are all 0 or whose header gives an alpha mask of 0, carry no alpha: alphaGiven is
// false and every alpha 255. Other compressions, 16 bits a pixel, other bit fields, pictures
// larger than any of the game and damaged headers or data are refused.
EditedPictureFile ReadBmp(std::span<const uint8_t> bytes);
