// BK.AFS: an 8-byte header whose bytes 4-5 give entryCount, a table of 8-byte entries (offset and
// size of each entry's image package), then the packages. Each entry is one 256-colour picture:
// 704 x 384 when its chunks decode to exactly 270,336 bytes, else 640 x 448.
//
// The job's thread reads the packages of the next few entries ahead and threads of their own decode
// them (DecodeAhead) while the job's thread shows and writes the entry before. What the host sees,
// and every byte of the pixel buffer, is as when the entries are taken one after the other.
#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeAhead.h"
#include "extract/Extractors.h"
#include "extract/ImagePackage.h"
#include "extract/InputReader.h"
#include "output/EmitImage.h"

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kEntrySize = 8;
constexpr uint32_t kTableCapacity = (kTocBufferSize - kHeaderSize) / kEntrySize;  // 511
constexpr int32_t kWideTotal = 0x42000;  // 704 x 384

// Reads entry k's package and begins decoding its chunks. Returns the fault that keeps the entry
// from being decoded, or None once its decode is begun.
Fault BeginEntry(uint32_t k, std::size_t tableRead, int64_t fileSize, DecodeAhead& decoder) {
  if (k >= kTableCapacity) return Fault::EntryBeyondTable;
  if (kEntrySize * (k + 1) > tableRead) return Fault::ShortRead;
  const uint8_t* record = converterState.tocBuffer + kHeaderSize + kEntrySize * k;
  const uint64_t offset = ReadLe32(record);
  const uint32_t size = ReadLe32(record + 4);
  if (size > kRawBufferSize) return Fault::EntryTooLarge;
  if (offset + size > static_cast<uint64_t>(fileSize)) return Fault::EntryPastEnd;
  if (size < kPackageMinimumSize) return Fault::PackageTooShort;
  if (ReadInputAt(offset, decoder.NextPackage(), size) < size) return Fault::ShortRead;
  decoder.Begin(kPackageDirectory, size);
  return Fault::None;
}

// Takes the oldest decode begun and its colour table into palette. Returns the decode's fault, or
// None with imageWidth and imageHeight set and *pixels the picture.
Fault TakeEntry(DecodeAhead& decoder, uint8_t** pixels) {
  ConverterState& s = converterState;
  uint8_t* package = nullptr;
  const DecodeResult decoded = decoder.Take(&package);
  DecodePalette(package + kPackagePalette, s.palette, kPaletteSwizzled256);
  if (decoded.fault != Fault::None) return decoded.fault;
  // Any total but the wide one is shown as 640 x 448: rows past a short total show what the pixel
  // buffer held before, as the game's own viewer does.
  s.imageWidth = decoded.count == kWideTotal ? 704 : 640;
  s.imageHeight = decoded.count == kWideTotal ? 384 : 448;
  *pixels = decoder.Pixels(static_cast<std::size_t>(s.imageWidth) *
                           static_cast<std::size_t>(s.imageHeight));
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

  // Entries up to k + ahead are read (or found faulty) once entry k is taken, and before it is
  // shown: ahead is as many as the decoder can hold beside the entry taken.
  DecodeAhead decoder;
  const uint32_t ahead = static_cast<uint32_t>(decoder.Ahead());
  Fault readFaults[DecodeAhead::kMaxSlots];
  uint32_t read = 0;
  for (; read < entryCount && read < ahead; ++read) {
    readFaults[read % DecodeAhead::kMaxSlots] = BeginEntry(read, tableRead, fileSize, decoder);
  }
  for (uint32_t k = 0; k < entryCount; ++k) {
    if (HostCancelled()) return;
    HostReportProgress(static_cast<int32_t>(k), static_cast<int32_t>(entryCount));
    const Fault readFault = readFaults[k % DecodeAhead::kMaxSlots];
    uint8_t* pixels = nullptr;
    const Fault fault = readFault == Fault::None ? TakeEntry(decoder, &pixels) : readFault;
    if (fault == Fault::Cancelled) return;
    if (read < entryCount) {
      readFaults[read % DecodeAhead::kMaxSlots] = BeginEntry(read, tableRead, fileSize, decoder);
      ++read;
    }
    if (fault == Fault::None) {
      EmitImage(pixels, kindPrefixTable[KindBK], static_cast<int32_t>(k), 256);
    } else {
      SkipPicture(KindBK, static_cast<int32_t>(k), fault);
    }
  }
}
