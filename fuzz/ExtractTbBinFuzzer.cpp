// ExtractFile on a TB.BIN of the exact size built from the input: its first 22 x 1024 bytes are the
// 22 colour tables, the rest the pixels from byte 0 of the file on. Everything else reads as zeros.
#include <algorithm>

#include "extract/TbBinLayout.h"
#include "fuzz/ExtractFuzzing.h"

namespace {

constexpr std::size_t kColourTableBytes = kTbPictureCount * kTbColourTableSize;

bool IsTbPicture(const PictureFacts& picture) {
  return picture.colorCount == 256 && picture.width == kTbWidth &&
         picture.height == TbPictureHeight(picture.index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[KindTB];
  const std::size_t tableBytes = std::min(size, kColourTableBytes);
  input.pieces.push_back({kTbColourTables, data, tableBytes});
  input.pieces.push_back({0, data + tableBytes, size - tableBytes});

  ExtractionExpectation expected{KindTB, {}, false, {}, IsTbPicture};
  for (int32_t j = 0; j < kTbPictureCount; ++j) {
    expected.indexes.push_back(j);
    expected.progress.emplace_back(j, kTbPictureCount);
  }
  RunExtraction(input, expected);
  return 0;
}
