#pragma once

#include <cstdint>
#include <span>

#include "pack/edits/ReadProblem.h"

// Decodes the pixel data of an RLE8 (bitCount 8) or RLE4 (bitCount 4) BMP into indexes, one a
// pixel, top row first, width x height of them, all 0 on entry: the pixels that the data never set
// (skipped by a delta, or after an early end of line or of the bitmap) stay colour 0, as readers
// of BMP take them. The data are runs of one index (of two alternating ones in RLE4) and escapes:
// end of line, end of bitmap, a delta that moves right and up, and absolute runs padded to a whole
// 16-bit word. Rows are stored bottom row first.
//
// A run or an absolute run that ends within the row's padding (to a whole 4-byte word, as an
// uncompressed row would be stored) is read, and its pixels past the width are dropped: editors
// write the padding of a row whose width is not a multiple of 4 so, and readers of BMP take them.
//
// Hostile data are refused, and nothing is read or written outside data and indexes: a run past the
// end of its row's padding or past the picture's top row, a delta out of the picture, data that end
// before the end of the bitmap while rows are still to come. Returns the problem, or code None.
ReadProblem DecodeBmpRle(std::span<const uint8_t> data, uint32_t width, uint32_t height,
                         uint32_t bitCount, uint8_t* indexes);
