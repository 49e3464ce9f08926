// BU.BIN and FC.BIN: image packages laid end to end from byte 0, each on a 2048-byte boundary, with
// no table of contents. A record's length follows from its chunk directory's end entry. Each record
// gives its sprite assembled from tiles and, when its layout declares one, the plain picture at the
// top of its sheet as the next picture.
#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/Extractors.h"
#include "extract/ImagePackage.h"
#include "extract/InputReader.h"
#include "output/EmitImage.h"

namespace {

constexpr std::size_t kRecordHead = 4096;  // the first read of every record
constexpr uint32_t kMaxChunkCount = (kRecordHead - kPackageDirectory - 8) / 4;  // 510

// The record's length from E, the end entry's offset: the smallest multiple of 2048 that is at least
// 2048 + E + 2. This is 2048 more than plain rounding when 2048 + E is a multiple of 2048 or one byte
// short of one; the files are laid out by this rule, so it must be kept.
uint64_t RecordLength(uint32_t endOffset) { return (uint64_t{endOffset} + 0x1001) & ~uint64_t{0x7FF}; }

struct Record {
  uint64_t length;      // bytes from this record's start to the next one's
  int32_t pictures;     // 1, or 2 with a plain picture
  Fault fault;          // why the whole record is skipped, or None
};

// Reads the head of the record at position and works out its length. Returns the length 0 when the
// end entry cannot be read, which ends the walk: no later record can be found.
Record ReadRecordHead(uint64_t position, std::size_t* delivered) {
  ConverterState& s = converterState;
  *delivered = ReadInputAt(position, s.rawBuffer, kRecordHead);
  if (*delivered < kPackageMinimumSize) return {0, 1, Fault::ShortRead};
  const int32_t pictures = s.rawBuffer[kPackageLayout + kLayoutPlainStrips] > 0 ? 2 : 1;
  const uint32_t chunkCount = ReadLe16(s.rawBuffer + kPackageDirectory + kDirectoryChunkCount);
  const std::size_t endEntry = kPackageDirectory + kDirectoryEntries + 4 * std::size_t{chunkCount};
  if (chunkCount > kMaxChunkCount) {
    // The directory does not fit the record's head, but its end entry still tells where the next
    // record starts, so the walk can go on past this one.
    uint8_t end[3];
    if (ReadInputAt(position + endEntry, end, sizeof end) < sizeof end) {
      return {0, pictures, Fault::RecordDirectoryTooLarge};
    }
    return {RecordLength(ReadLe24(end)), pictures, Fault::RecordDirectoryTooLarge};
  }
  if (endEntry + 3 > *delivered) return {0, pictures, Fault::ShortRead};
  const uint64_t length = RecordLength(ReadLe24(s.rawBuffer + endEntry));
  return {length, pictures, length > kRawBufferSize ? Fault::RecordTooLarge : Fault::None};
}

// Decodes the record now in rawBuffer and emits its pictures from index k on.
Fault ExtractRecord(FileKind kind, std::size_t delivered, int32_t k) {
  ConverterState& s = converterState;
  const char* prefix = kindPrefixTable[kind];
  const DecodeResult sheet = DecodeChunks(s.rawBuffer + kPackageDirectory,
                                          delivered - kPackageDirectory, s.pixelBuffer,
                                          kPixelBufferSize);
  if (sheet.fault != Fault::None) return sheet.fault;

  s.imageWidth = kind == KindBU ? 448 : 224;
  s.imageHeight = kind == KindBU ? 320 : 192;
  // The assembled picture goes over the chunk data, which are no longer needed once decoded.
  uint8_t* assembled = s.rawBuffer + kPackageDirectory;
  const DecodeResult tiles = AssembleTiles(s.pixelBuffer, static_cast<std::size_t>(sheet.count),
                                           s.rawBuffer + kPackageLayout, assembled);
  if (tiles.fault == Fault::None) {
    EmitImage(assembled, prefix, k, 256);
  } else {
    SkipPicture(kind, k, tiles.fault);
  }
  if (HostCancelled()) return Fault::Cancelled;

  const int32_t plainRows = tiles.count;
  if (plainRows > 0) {
    // The plain picture is the sheet's first rows; rows past the decoded bytes show what the pixel
    // buffer held before, but nothing past the buffer is shown.
    const uint32_t stride = ReadLe16(s.rawBuffer + kPackageLayout + kLayoutSheetStride);
    if (uint64_t{stride} * static_cast<uint64_t>(plainRows) > kPixelBufferSize) {
      SkipPicture(kind, k + 1, Fault::PlainPictureTooLarge);
    } else {
      s.imageWidth = static_cast<int32_t>(stride);
      s.imageHeight = plainRows;
      EmitImage(s.pixelBuffer, prefix, k + 1, 256);
    }
  }
  return Fault::None;
}

}  // namespace

void ExtractSpriteFile(FileKind kind) {
  ConverterState& s = converterState;
  HostReportProgress(0, 1);  // one step for the whole file: the records are not counted ahead
  const auto fileSize = static_cast<uint64_t>(kindSizeTable[kind]);
  uint64_t position = 0;
  int32_t k = 0;
  do {
    if (HostCancelled()) return;
    std::size_t delivered = 0;
    const Record record = ReadRecordHead(position, &delivered);
    Fault fault = record.fault;
    if (fault == Fault::None) {
      DecodePalette(s.rawBuffer + kPackagePalette, s.palette, kPaletteSwizzled256);
      if (record.length > kRecordHead) {
        const std::size_t rest = static_cast<std::size_t>(record.length) - kRecordHead;
        delivered += ReadInputAt(position + kRecordHead, s.rawBuffer + kRecordHead, rest);
      }
      fault = ExtractRecord(kind, delivered, k);
    }
    if (fault == Fault::Cancelled) return;
    for (int32_t p = 0; fault != Fault::None && p < record.pictures; ++p) {
      SkipPicture(kind, k + p, fault);
    }
    k += record.pictures;
    if (record.length == 0) return;
    position += record.length;
  } while (position < fileSize);
}
