// PR.BIN: the whole file is read at once (it is exactly as large as rawBuffer). Nine slots and their
// colour tables lie in fixed blocks; each slot block starts with a chunk directory whose base is the
// block's first byte, and its decoded total gives the picture's height. Slot 2 is never extracted.
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/Extractors.h"
#include "extract/InputReader.h"
#include "extract/PrBinLayout.h"
#include "output/EmitImage.h"

namespace {

Fault ExtractSlot(int32_t k, std::size_t fileRead) {
  ConverterState& s = converterState;
  const PrSlot& slot = kPrSlots[k];
  const std::size_t blockStart = PrBlockStart(k);
  const std::size_t paletteStart = PrBlockStart(slot.paletteBlock);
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
  for (int32_t k = 0; k < kPrSlotCount; ++k) {
    if (HostCancelled()) return;
    HostReportProgress(k, kPrSlotCount);
    if (k == kPrSkippedSlot) continue;
    const Fault fault = ExtractSlot(k, fileRead);
    if (fault == Fault::Cancelled) return;
    if (fault != Fault::None) SkipPicture(KindPR, k, fault);
  }
}
