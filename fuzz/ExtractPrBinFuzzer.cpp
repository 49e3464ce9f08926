// ExtractFile on a PR.BIN of the exact size built from the input: its first 1024 bytes are the
// colour table of every 256-colour slot (and their first 64 that of the two 16-colour slots), and
// the rest is cut into eight equal parts, one at the start of each slot's block (0, 1, 3 to 8),
// each cut to its block's length. Everything else reads as zeros.
#include <algorithm>

#include "core/ConverterState.h"
#include "decode/DecodePalette.h"
#include "extract/PrBinLayout.h"
#include "fuzz/ExtractFuzzing.h"

namespace {

constexpr std::size_t kTableBytes = 1024;

bool IsPrPicture(const PictureFacts& picture) {
  if (picture.index < 0 || picture.index >= kPrSlotCount || picture.index == kPrSkippedSlot) {
    return false;
  }
  const PrSlot& slot = kPrSlots[picture.index];
  const bool sixteen = slot.colorCount == 16;
  const uint64_t rowBytes = static_cast<uint64_t>(sixteen ? slot.width / 2 : slot.width);
  return picture.colorCount == slot.colorCount && picture.width == slot.width &&
         picture.height >= 0 &&
         rowBytes * static_cast<uint64_t>(picture.height) <= kPixelBufferSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input;
  input.size = kindSizeTable[KindPR];
  const std::size_t tableBytes = std::min(size, kTableBytes);
  const std::size_t partBytes = (size - tableBytes) / (kPrSlotCount - 1);
  std::size_t part = 0;
  for (int32_t k = 0; k < kPrSlotCount; ++k) {
    if (k == kPrSkippedSlot) continue;
    const PrSlot& slot = kPrSlots[k];
    const std::size_t table = slot.colorCount == 16 ? kPaletteLinear16Bytes : kTableBytes;
    input.pieces.push_back({PrBlockStart(slot.paletteBlock), data, std::min(tableBytes, table)});
    const std::size_t blockBytes = PrBlockStart(k + 1) - PrBlockStart(k);
    input.pieces.push_back(
        {PrBlockStart(k), data + tableBytes + part++ * partBytes, std::min(partBytes, blockBytes)});
  }

  ExtractionExpectation expected{KindPR, {0, 1, 3, 4, 5, 6, 7, 8}, false, {}, IsPrPicture};
  for (int32_t k = 0; k < 9; ++k) expected.progress.emplace_back(k, 9);
  RunExtraction(input, expected);
  return 0;
}
