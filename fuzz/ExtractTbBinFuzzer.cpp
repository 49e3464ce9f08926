// ExtractFile on a TB.BIN of the exact size built from the input: its first 22 x 1024 bytes are the
// 22 colour tables, the rest the pixels from byte 0 of the file on. Everything else reads as zeros.
#include <algorithm>

#include "fuzz/ExtractFuzzing.h"

namespace {

constexpr uint64_t kColourTables = 0x286E00;
constexpr std::size_t kColourTableBytes = 22 * 1024;

bool IsTbPicture(const PictureFacts& picture) {
  return picture.colorCount == 256 && picture.width == 120 &&
         picture.height == (picture.index == 21 ? 576 : 1024);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[KindTB];
  const std::size_t tableBytes = std::min(size, kColourTableBytes);
  input.pieces.push_back({kColourTables, data, tableBytes});
  input.pieces.push_back({0, data + tableBytes, size - tableBytes});

  ExtractionExpectation expected{KindTB, {}, false, {}, IsTbPicture};
  for (int32_t j = 0; j < 22; ++j) {
    expected.indexes.push_back(j);
    expected.progress.emplace_back(j, 22);
  }
  RunExtraction(input, expected);
  return 0;
}
