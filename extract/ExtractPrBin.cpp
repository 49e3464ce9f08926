// PR.BIN: the whole file is read at once (it is exactly as large as rawBuffer). Nine slots and their
// colour tables lie in fixed blocks; each slot block starts with a chunk directory whose base is the
// block's first byte, and its decoded total gives the picture's height. Slot 2 is never extracted.
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/Extractors.h"
#include "extract/InputReader.h"
#include "output/EmitImage.h"

namespace {

constexpr int32_t kSlotCount = 9;
constexpr int32_t kSkippedSlot = 2;

// Block starts in units of 256 bytes: slots 0-8, then the colour tables.
constexpr uint32_t prBlockTable[19] = {0x000, 0x120, 0x188, 0x350, 0x3A8, 0x490, 0x5A8,
                                       0x6C8, 0x750, 0x8B0, 0x8B1, 0x8B5, 0x8B9, 0x8BD,
                                       0x8C1, 0x8C5, 0x8C9, 0x8CD, 0x8D1};

struct SlotSettings {
  int32_t width;        // pixels
  uint32_t paletteBlock;
  int32_t colorCount;   // 16: two pixels per byte
};

constexpr SlotSettings kSlots[kSlotCount] = {
    {512, 9, 16}, {512, 9, 16}, {0, 0, 0},     {256, 17, 256}, {512, 10, 256},
    {512, 13, 256}, {512, 14, 256}, {512, 15, 256}, {512, 16, 256},
};

Fault ExtractSlot(int32_t k, std::size_t fileRead) {
  ConverterState& s = converterState;
  const SlotSettings& slot = kSlots[k];
  const std::size_t blockStart = std::size_t{prBlockTable[k]} * 256;
  const std::size_t paletteStart = std::size_t{prBlockTable[slot.paletteBlock]} * 256;
  const bool sixteen = slot.colorCount == 16;
  const std::size_t paletteBytes = sixteen ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes;
  if (blockStart >= fileRead || paletteStart + paletteBytes > fileRead) return Fault::ShortRead;

  const DecodeResult decoded =
      DecodeChunks(s.rawBuffer + blockStart, fileRead - blockStart, s.pixelBuffer, kPixelBufferSize);
  if (decoded.fault != Fault::None) return decoded.fault;
  // The height is the number of whole rows decoded; a partial last row is not shown.
  const int32_t rowBytes = sixteen ? slot.width / 2 : slot.width;
  s.imageWidth = slot.width;
  s.imageHeight = decoded.count / rowBytes;
  DecodePalette(s.rawBuffer + paletteStart, s.palette,
                sixteen ? kPaletteLinear16 : kPaletteSwizzled256);
  EmitImage(s.pixelBuffer, kindPrefixTable[KindPR], k, slot.colorCount);
  return Fault::None;
}

}  // namespace

void ExtractPrBin() {
  const std::size_t fileRead = ReadInput(converterState.rawBuffer, kRawBufferSize);
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (HostCancelled()) return;
    HostReportProgress(k, kSlotCount);
    if (k == kSkippedSlot) continue;
    const Fault fault = ExtractSlot(k, fileRead);
    if (fault == Fault::Cancelled) return;
    if (fault != Fault::None) SkipPicture(KindPR, k, fault);
  }
}
