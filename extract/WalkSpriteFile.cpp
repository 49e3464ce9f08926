// BU.BIN and FC.BIN (SpriteFileLayout.h): image packages laid end to end from byte 0, each on a
// 2048-byte boundary, with no table of contents; a record's length follows from its chunk
// directory's end entry. Each record gives its sprite assembled from tiles and, when its layout
// declares one, the plain picture at the top of its sheet as the next picture.
#include "core/Bytes.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodePalette.h"
#include "extract/SpriteFileLayout.h"
#include "extract/Walks.h"

namespace {

struct Record {
  uint64_t length;   // bytes from this record's start to the next one's
  int32_t pictures;  // 1, or 2 with a plain picture
  Fault fault;       // why the whole record is skipped, or None
};

// Reads the head of the record at position into raw and works out its length. Returns the length 0
// when the end entry cannot be read, which ends the walk: no later record can be found.
Record ReadRecordHead(const GameFileSource& file, uint64_t position, uint8_t* raw,
                      std::size_t* delivered) {
  *delivered = file.ReadAt(position, raw, kRecordHead);
  if (*delivered < kPackageMinimumSize) return {0, 1, Fault::ShortRead};
  const int32_t pictures = raw[kPackageLayout + kLayoutPlainStrips] > 0 ? 2 : 1;
  const uint32_t chunkCount = ReadLe16(raw + kPackageDirectory + kDirectoryChunkCount);
  const std::size_t endEntry = RecordEndEntry(chunkCount);
  if (chunkCount > kRecordMaxChunks) {
    // The directory does not fit the record's head, but its end entry still tells where the next
    // record starts, so the walk can go on past this one.
    uint8_t end[3];
    if (file.ReadAt(position + endEntry, end, sizeof end) < sizeof end) {
      return {0, pictures, Fault::RecordDirectoryTooLarge};
    }
    return {RecordLength(ReadLe24(end)), pictures, Fault::RecordDirectoryTooLarge};
  }
  if (endEntry + 3 > *delivered) return {0, pictures, Fault::ShortRead};
  const uint64_t length = RecordLength(ReadLe24(raw + endEntry));
  return {length, pictures, length > kRawBufferSize ? Fault::RecordTooLarge : Fault::None};
}

// Decodes the record at position, now in the raw buffer, and hands its pictures to the sink from
// index k on.
Fault WalkRecord(FileKind kind, uint64_t position, std::size_t delivered, int32_t k,
                 const WalkBuffers& buffers, PictureSink& sink) {
  uint8_t* raw = buffers.raw;
  const DecodeResult sheet =
      DecodeChunks(raw + kPackageDirectory, delivered - kPackageDirectory, buffers.pixels,
                   kPixelBufferSize, &sink, buffers.chunkSites);
  if (sheet.fault != Fault::None) return sheet.fault;
  const auto decoded = static_cast<std::size_t>(sheet.count);
  const std::size_t chunkCount = ReadLe16(raw + kPackageDirectory + kDirectoryChunkCount);
  const PackageSite site{position,
                         position + delivered,
                         position + kPackageDirectory,
                         position + RecordEndEntry(chunkCount),
                         decoded,
                         -1};

  const SpritePictureSize size = SpriteSizeOf(kind);
  // The assembled picture goes over the chunk data, which are no longer needed once decoded.
  uint8_t* assembled = raw + kPackageDirectory;
  const uint8_t* layout = raw + kPackageLayout;
  const DecodeResult tiles =
      AssembleTiles(buffers.pixels, decoded, layout, assembled, size.width, size.height);
  WalkedPicture picture{};
  picture.index = k;
  picture.colorCount = 256;
  picture.palette = buffers.palette;
  picture.paletteSite = {position + kPackagePalette, kPaletteSwizzled256};
  picture.package = &site;
  picture.chunks = ChunkSitesOf(buffers);
  picture.decoded = {buffers.pixels, decoded};
  picture.layout = layout;
  if (tiles.fault == Fault::None) {
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels = assembled;
    picture.source = PixelSource::Tiles;
    sink.Picture(picture);
  } else {
    sink.Skipped(k, tiles.fault);
  }
  if (sink.Cancelled()) return Fault::Cancelled;

  const int32_t plainRows = tiles.count;
  if (plainRows > 0) {
    // The plain picture is the sheet's first rows; rows past the decoded bytes show what the pixel
    // buffer held before, but nothing past the buffer is shown.
    const uint32_t stride = ReadLe16(layout + kLayoutSheetStride);
    if (uint64_t{stride} * static_cast<uint64_t>(plainRows) > kPixelBufferSize) {
      sink.Skipped(k + 1, Fault::PlainPictureTooLarge);
    } else {
      picture.index = k + 1;
      picture.width = static_cast<int32_t>(stride);
      picture.height = plainRows;
      picture.pixels = buffers.pixels;
      picture.source = PixelSource::Stream;
      sink.Picture(picture);
    }
  }
  return Fault::None;
}

}  // namespace

void WalkSpriteFile(FileKind kind, const GameFileSource& file, const WalkBuffers& buffers,
                    PictureSink& sink) {
  sink.Progress(0, 1);  // one step for the whole file: the records are not counted ahead
  const uint64_t fileSize = file.Size();
  uint64_t position = 0;
  int32_t k = 0;
  do {
    if (sink.Cancelled()) return;
    std::size_t delivered = 0;
    const Record record = ReadRecordHead(file, position, buffers.raw, &delivered);
    Fault fault = record.fault;
    if (fault == Fault::None) {
      DecodePalette(buffers.raw + kPackagePalette, *buffers.palette, kPaletteSwizzled256);
      if (record.length > kRecordHead) {
        const std::size_t rest = static_cast<std::size_t>(record.length) - kRecordHead;
        delivered += file.ReadAt(position + kRecordHead, buffers.raw + kRecordHead, rest);
      }
      fault = WalkRecord(kind, position, delivered, k, buffers, sink);
    }
    if (fault == Fault::Cancelled) return;
    for (int32_t p = 0; fault != Fault::None && p < record.pictures; ++p)
      sink.Skipped(k + p, fault);
    k += record.pictures;
    if (record.length == 0) return;
    position += record.length;
  } while (position < fileSize);
}
