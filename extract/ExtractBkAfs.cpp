// BK.AFS: an 8-byte header whose bytes 4-5 give entryCount, a table of 8-byte entries (offset and
// size of each entry's image package), then the packages. Each entry is one 256-colour picture:
// 704 x 384 when its chunks decode to exactly 270,336 bytes, else 640 x 448.
#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/Extractors.h"
#include "extract/ImagePackage.h"
#include "extract/InputReader.h"
#include "output/EmitImage.h"

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kEntrySize = 8;
constexpr uint32_t kTableCapacity = (kTocBufferSize - kHeaderSize) / kEntrySize;  // 511
constexpr int32_t kWideTotal = 0x42000;  // 704 x 384

// Reads, decodes and emits entry k, whose table record lies in tocBuffer.
Fault ExtractEntry(uint32_t k, int64_t fileSize) {
  ConverterState& s = converterState;
  const uint8_t* record = s.tocBuffer + kHeaderSize + kEntrySize * k;
  const uint64_t offset = ReadLe32(record);
  const uint32_t size = ReadLe32(record + 4);
  if (size > kRawBufferSize) return Fault::EntryTooLarge;
  if (offset + size > static_cast<uint64_t>(fileSize)) return Fault::EntryPastEnd;
  if (size < kPackageMinimumSize) return Fault::PackageTooShort;
  if (ReadInputAt(offset, s.rawBuffer, size) < size) return Fault::ShortRead;

  DecodePalette(s.rawBuffer + kPackagePalette, s.palette, kPaletteSwizzled256);
  const DecodeResult decoded = DecodeChunks(s.rawBuffer + kPackageDirectory,
                                            size - kPackageDirectory, s.pixelBuffer,
                                            kPixelBufferSize);
  if (decoded.fault != Fault::None) return decoded.fault;
  // Any total but the wide one is shown as 640 x 448: rows past a short total show what the pixel
  // buffer held before, as the game's own viewer does.
  s.imageWidth = decoded.count == kWideTotal ? 704 : 640;
  s.imageHeight = decoded.count == kWideTotal ? 384 : 448;
  EmitImage(s.pixelBuffer, kindPrefixTable[KindBK], static_cast<int32_t>(k), 256);
  return Fault::None;
}

}  // namespace

void ExtractBkAfs(int64_t fileSize) {
  ConverterState& s = converterState;
  const std::size_t headerRead = ReadInput(s.tocBuffer, kHeaderSize);
  if (headerRead < kHeaderSize) {
    SkipPicture(KindBK, 0, Fault::ShortRead);
    return;
  }
  const uint32_t entryCount = ReadLe16(s.tocBuffer + 4);
  if (entryCount == 0) return;
  // The table buffer holds 511 entries; the entries past them are skipped, one by one.
  const uint32_t tableEntries = entryCount < kTableCapacity ? entryCount : kTableCapacity;
  const std::size_t tableRead = ReadInput(s.tocBuffer + kHeaderSize, kEntrySize * tableEntries);

  for (uint32_t k = 0; k < entryCount; ++k) {
    if (HostCancelled()) return;
    HostReportProgress(static_cast<int32_t>(k), static_cast<int32_t>(entryCount));
    Fault fault = Fault::None;
    if (k >= kTableCapacity) {
      fault = Fault::EntryBeyondTable;
    } else if (kEntrySize * (k + 1) > tableRead) {
      fault = Fault::ShortRead;
    } else {
      fault = ExtractEntry(k, fileSize);
    }
    if (fault == Fault::Cancelled) return;
    if (fault != Fault::None) SkipPicture(KindBK, static_cast<int32_t>(k), fault);
  }
}
