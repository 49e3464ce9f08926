// TB.BIN: 22 uncompressed pictures 120 pixels wide, back to back from byte 0, then their 22 colour
// tables. No header: every offset is fixed. Neither the LZSS decoder nor pixelBuffer is used.
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/DecodePalette.h"
#include "extract/Extractors.h"
#include "extract/InputReader.h"
#include "output/EmitImage.h"

namespace {

constexpr int32_t kPictureCount = 22;
constexpr int32_t kWidth = 120;
constexpr std::size_t kPictureStride = 0x1E000;      // 120 x 1024 bytes
constexpr uint64_t kPaletteStart = 0x286E00;          // the tables follow the last picture

Fault ExtractPicture(int32_t j) {
  ConverterState& s = converterState;
  s.imageWidth = kWidth;
  s.imageHeight = j == kPictureCount - 1 ? 576 : 1024;
  // The colour table and the pixels pass through the same bytes of rawBuffer: table first.
  const uint64_t paletteOffset = kPaletteStart + uint64_t{kPaletteSwizzled256Bytes} * j;
  if (ReadInputAt(paletteOffset, s.rawBuffer, kPaletteSwizzled256Bytes) < kPaletteSwizzled256Bytes) {
    return Fault::ShortRead;
  }
  DecodePalette(s.rawBuffer, s.palette, kPaletteSwizzled256);
  // The last picture's read runs on into the colour tables; only its 120 x 576 bytes are shown.
  const std::size_t needed = std::size_t{kWidth} * static_cast<std::size_t>(s.imageHeight);
  if (ReadInputAt(kPictureStride * static_cast<uint64_t>(j), s.rawBuffer, kPictureStride) < needed) {
    return Fault::ShortRead;
  }
  EmitImage(s.rawBuffer, kindPrefixTable[KindTB], j, 256);
  return Fault::None;
}

}  // namespace

void ExtractTbBin() {
  for (int32_t j = 0; j < kPictureCount; ++j) {
    if (HostCancelled()) return;
    HostReportProgress(j, kPictureCount);
    const Fault fault = ExtractPicture(j);
    if (fault != Fault::None) SkipPicture(KindTB, j, fault);
  }
}
