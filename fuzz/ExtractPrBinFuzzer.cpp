// ExtractFile on a PR.BIN of the exact size built from the input: its first 1024 bytes are the
// colour table of every 256-colour slot (and their first 64 that of the two 16-colour slots), and
// the rest is cut into eight equal parts, one at the start of each slot's block (0, 1, 3 to 8),
// each cut to its block's length. Everything else reads as zeros.
#include <algorithm>

#include "core/ConverterState.h"
#include "fuzz/ExtractFuzzing.h"

namespace {

constexpr std::size_t kTableBytes = 1024;
constexpr std::size_t kBlockUnit = 256;
constexpr uint32_t kSlotBlocks[8] = {0x000, 0x120, 0x350, 0x3A8, 0x490, 0x5A8, 0x6C8, 0x750};
constexpr uint32_t kSlotBlockEnds[8] = {0x120, 0x188, 0x3A8, 0x490, 0x5A8, 0x6C8, 0x750, 0x8B0};
constexpr uint32_t kSixteenColourTable = 0x8B0;
constexpr uint32_t kColourTables[6] = {0x8B1, 0x8BD, 0x8C1, 0x8C5, 0x8C9, 0x8CD};

bool IsPrPicture(const PictureFacts& picture) {
  const bool sixteen = picture.index < 2;
  const int32_t width = picture.index == 3 ? 256 : 512;
  const uint64_t rowBytes = sixteen ? 256 : static_cast<uint64_t>(width);
  return picture.colorCount == (sixteen ? 16 : 256) && picture.width == width &&
         picture.height >= 0 &&
         rowBytes * static_cast<uint64_t>(picture.height) <= kPixelBufferSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[KindPR];
  const std::size_t tableBytes = std::min(size, kTableBytes);
  input.pieces.push_back(
      {kSixteenColourTable * kBlockUnit, data, std::min<std::size_t>(tableBytes, 64)});
  for (uint32_t block : kColourTables) {
    input.pieces.push_back({block * kBlockUnit, data, tableBytes});
  }
  const std::size_t partBytes = (size - tableBytes) / 8;
  for (int slot = 0; slot < 8; ++slot) {
    const std::size_t blockBytes = (kSlotBlockEnds[slot] - kSlotBlocks[slot]) * kBlockUnit;
    input.pieces.push_back({kSlotBlocks[slot] * kBlockUnit, data + tableBytes + slot * partBytes,
                            std::min(partBytes, blockBytes)});
  }

  ExtractionExpectation expected{KindPR, {0, 1, 3, 4, 5, 6, 7, 8}, false, {}, IsPrPicture};
  for (int32_t k = 0; k < 9; ++k) expected.progress.emplace_back(k, 9);
  RunExtraction(input, expected);
  return 0;
}
