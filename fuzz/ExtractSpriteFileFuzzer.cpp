// ExtractFile on a BU.BIN or FC.BIN (FUZZ_SPRITE_KIND) of the exact size whose first bytes are the
// input, a run of sprite records from byte 0.
//
// Past the input, from the next 2048-byte boundary on, the file repeats one 2048-byte block whose
// record is too long to read: the walk skips it and ends there. A zero-filled remainder would hand
// on some 800 empty pictures per run, and each execution must stay fast.
#include "fuzz/ExtractFuzzing.h"

#include "core/ConverterState.h"
#include "extract/SpriteFileLayout.h"

namespace {

constexpr FileKind kKind = FUZZ_SPRITE_KIND;
constexpr int32_t kWidth = SpriteSizeOf(kKind).width;
constexpr int32_t kHeight = SpriteSizeOf(kKind).height;

// The assembled sprite, or the plain picture at the top of its sheet: whole strips of 16 rows of
// sheetStride pixels, no larger than the pixel buffer.
bool IsSpritePicture(const PictureFacts& picture) {
  if (picture.colorCount != 256) return false;
  if (picture.width == kWidth && picture.height == kHeight) return true;
  return picture.height > 0 && picture.height % 16 == 0 && picture.height <= 16 * 255 &&
         uint64_t(picture.width) * uint64_t(picture.height) <= kPixelBufferSize;
}

// A record whose directory is empty and whose end entry, 0xFFFFFF, gives a length past the buffer.
std::vector<uint8_t> FinalBlock() {
  std::vector<uint8_t> block(2048, 0);
  block[4] = block[5] = block[6] = 0xFF;
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[kKind];
  input.pieces.push_back({0, data, size});
  input.tailBlock = FinalBlock();
  input.tailStart = (uint64_t{size} + 2047) & ~uint64_t{2047};
  RunExtraction(input, ExtractionExpectation{kKind, {}, true, {{0, 1}}, IsSpritePicture});
  return 0;
}
