#include "pack/edits/DecodeBmpRle.h"

#include <algorithm>
#include <cstdint>

namespace {

// Where the next pixel goes: column x of stored row r (0 the bottom row). Once r reaches height,
// every row has ended and only the end of the bitmap may follow. Past the width lies the row's
// padding, up to paddedWidth: its pixels are dropped.
struct RleCursor {
  uint32_t width;
  uint32_t height;
  uint32_t paddedWidth;
  uint32_t x = 0;
  uint32_t r = 0;

  // The problem of code, at the cursor's pixel counted from the top.
  ReadProblem At(ReadProblemCode code) const {
    return {.code = code,
            .x = static_cast<int32_t>(x),
            .y = static_cast<int32_t>(height) - 1 - static_cast<int32_t>(r)};
  }
  // Refuses a run of count pixels that does not fit the cursor's row with its padding: editors
  // write a row's padding as a run past its end (ImageMagick, for widths that are not a multiple
  // of 4), and readers drop those pixels.
  ReadProblem CheckRun(uint32_t count) const {
    if (r >= height) return {.code = ReadProblemCode::BmpRlePastPicture};
    if (count > paddedWidth - x) return At(ReadProblemCode::BmpRlePastRow);
    return {};
  }
};

// A row's pixels with its padding to a whole number of 4-byte words, as an uncompressed row of
// bitCount bits a pixel would take.
uint32_t PaddedWidth(uint32_t width, uint32_t bitCount) {
  const uint64_t rowBytes = (uint64_t{width} * bitCount + 31) / 32 * 4;
  return static_cast<uint32_t>(std::min<uint64_t>(rowBytes * 8 / bitCount, UINT32_MAX));
}

}  // namespace

ReadProblem DecodeBmpRle(std::span<const uint8_t> data, uint32_t width, uint32_t height,
                         uint32_t bitCount, uint8_t* indexes) {
  const bool four = bitCount == 4;
  RleCursor cursor{width, height, PaddedWidth(width, bitCount)};
  const auto put = [&](uint32_t pixel, uint8_t index) {
    if (cursor.x + pixel >= width) return;  // the row's padding
    indexes[static_cast<std::size_t>(height - 1 - cursor.r) * width + cursor.x + pixel] = index;
  };
  std::size_t at = 0;
  for (;;) {
    if (data.size() - at < 2) {
      // The end of the data after the last row has ended is taken for the end of the bitmap.
      if (cursor.r >= height) return {};
      return cursor.At(ReadProblemCode::BmpRleEndsEarly);
    }
    const uint8_t count = data[at];
    const uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run of count pixels of one index, or in RLE4 of the two in value's nibbles by turns.
      ReadProblem problem = cursor.CheckRun(count);
      if (problem.code != ReadProblemCode::None) return problem;
      for (uint32_t i = 0; i < count; ++i) {
        put(i, four ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0xF) : value);
      }
      cursor.x += count;
      continue;
    }
    if (value == 0) {  // end of line
      if (cursor.r >= height) return {.code = ReadProblemCode::BmpRlePastPicture};
      cursor.x = 0;
      ++cursor.r;
      continue;
    }
    if (value == 1) return {};  // end of bitmap
    if (value == 2) {           // delta: right and up, to where the next pixel goes
      if (data.size() - at < 2) return cursor.At(ReadProblemCode::BmpRleEndsEarly);
      const uint8_t right = data[at];
      const uint8_t up = data[at + 1];
      if (cursor.r >= height) return {.code = ReadProblemCode::BmpRlePastPicture};
      if (cursor.x > width || right > width - cursor.x || up > height - cursor.r) {
        return cursor.At(ReadProblemCode::BmpRleDeltaOutside);
      }
      at += 2;
      cursor.x += right;
      cursor.r += up;
      continue;
    }
    // An absolute run of value indexes, a byte each (RLE8) or a nibble each (RLE4, high nibble
    // first), padded to a whole 16-bit word.
    ReadProblem problem = cursor.CheckRun(value);
    if (problem.code != ReadProblemCode::None) return problem;
    const std::size_t bytes = four ? (value + 1u) / 2 : value;
    const std::size_t padded = bytes + bytes % 2;
    if (data.size() - at < padded) return cursor.At(ReadProblemCode::BmpRleEndsEarly);
    for (uint32_t i = 0; i < value; ++i) {
      const uint8_t byte = data[at + (four ? i / 2 : i)];
      put(i, four ? static_cast<uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0xF) : byte);
    }
    cursor.x += value;
    at += padded;
  }
}
