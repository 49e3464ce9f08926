// ExtractFile on a BK.AFS of the exact size whose first bytes are the input: the archive header and
// entry table come first, and entries whose offsets point into the input find their packages there.
// The rest of the 48 MB file reads as zeros.
#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "fuzz/ExtractFuzzing.h"

namespace {

bool IsBkPicture(const PictureFacts& picture) {
  return picture.colorCount == 256 && ((picture.width == 640 && picture.height == 448) ||
                                       (picture.width == 704 && picture.height == 384));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[KindBK];
  input.pieces.push_back({0, data, size});

  uint8_t header[8] = {};
  std::memcpy(header, data, std::min(size, sizeof header));
  const auto entryCount = static_cast<int32_t>(ReadLe16(header + 4));
  ExtractionExpectation expected{KindBK, {}, false, {}, IsBkPicture};
  // A step is counted for each entry of the table; those past its 511 are told without one.
  for (int32_t k = 0; k < entryCount; ++k) {
    expected.indexes.push_back(k);
    if (k < 511) expected.progress.emplace_back(k, entryCount);
  }
  RunExtraction(input, expected);
  return 0;
}
