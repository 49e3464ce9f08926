// BU.BIN and FC.BIN, walked as ExtractSpriteFile walks them: records end to end, each giving its
// assembled sprite and, when its layout declares one, the plain picture at the top of its sheet.
#include <algorithm>
#include <vector>

#include "core/Bytes.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/ImagePackage.h"
#include "pack/CatalogWalkers.h"

namespace {

constexpr std::size_t kRecordHead = 4096;
// With more chunks than this, the end entry can no longer be counted on to lie in the 4096 bytes
// read as head.
constexpr uint32_t kMaxChunkCount = (kRecordHead - kPackageDirectory - 8) / 4;  // 510

// Gives a multiple of 2048 that is never below 0x1000, so every record length moves the walk
// forward and 0 is free to mean stop. An end offset of 0x7FE gives 0x17FF, cut to 0x1000; 0x7FF is
// the first to give 0x1800.
uint64_t RecordLength(uint32_t endOffset) {
  return (uint64_t{endOffset} + 0x1001) & ~uint64_t{0x7FF};
}

struct RecordHead {
  uint64_t length;   // 0 when the walk cannot go on past this record
  int32_t pictures;  // 1, or 2 with a plain picture
  Fault fault;
};

RecordHead ReadRecordHead(const GameFileReader& file, uint64_t position,
                          std::vector<uint8_t>& head) {
  head = ReadRange(file, static_cast<std::size_t>(position), kRecordHead);
  const std::size_t delivered = head.size();
  const uint8_t* record = head.data();
  if (delivered < kPackageMinimumSize) return {0, 1, Fault::ShortRead};
  const int32_t pictures = record[kPackageLayout + kLayoutPlainStrips] > 0 ? 2 : 1;
  const uint32_t chunkCount = ReadLe16(record + kPackageDirectory + kDirectoryChunkCount);
  const std::size_t endEntry = kPackageDirectory + kDirectoryEntries + 4 * std::size_t{chunkCount};
  // The record will not be decoded, but its length is still wanted so that the walk can step over
  // it; an end entry past the end of the file stops the walk instead.
  if (chunkCount > kMaxChunkCount) {
    if (position + endEntry + 3 > file.Size()) return {0, pictures, Fault::RecordDirectoryTooLarge};
    const std::vector<uint8_t> end =
        ReadRange(file, static_cast<std::size_t>(position) + endEntry, 3);
    return {RecordLength(ReadLe24(end.data())), pictures, Fault::RecordDirectoryTooLarge};
  }
  if (endEntry + 3 > delivered) return {0, pictures, Fault::ShortRead};
  const uint64_t length = RecordLength(ReadLe24(record + endEntry));
  // Too large a length is a fault, yet it is returned, so the records after this one are still
  // reached.
  return {length, pictures, length > kRawBufferSize ? Fault::RecordTooLarge : Fault::None};
}

// Decodes the record at position and adds its pictures, numbered from k on. Returns the fault that
// skips the whole record, or None. recordBytes: the record's first bytes as read for its head, then
// the whole record.
Fault CatalogRecord(const GameFileReader& file, FileKind kind, uint64_t position,
                    const RecordHead& head, int32_t k, std::vector<uint8_t>& recordBytes,
                    std::vector<uint8_t>& pixelBuffer, GameCatalog& catalog) {
  const auto start = static_cast<std::size_t>(position);
  const std::size_t delivered = std::min<std::size_t>(head.length, file.Size() - start);
  // The head bytes are already in recordBytes and only the rest is read: for a length of 0x3000,
  // 0x2000 bytes from start + 0x1000.
  if (delivered > recordBytes.size()) {
    const std::size_t read = recordBytes.size();
    recordBytes.resize(delivered);
    file.Read(start + read, std::span<uint8_t>(recordBytes).subspan(read));
  }
  recordBytes.resize(delivered);
  const uint8_t* record = recordBytes.data();
  Palette palette;
  DecodePalette(record + kPackagePalette, palette, kPaletteSwizzled256);
  const int32_t paletteSite = AddPaletteSite(catalog, start + kPackagePalette, kPaletteSwizzled256);

  PackageSite site{};
  site.start = start;
  site.end = start + delivered;
  site.entry = -1;
  const std::size_t chunkCount = ReadLe16(record + kPackageDirectory);
  // The end entry follows the chunk entries; the chunk data may reach no further than the largest
  // end offset that keeps the record's length, nor past the end of the file.
  site.headEnd = start + kPackageDirectory + kDirectoryEntries + 4 * chunkCount + 4;
  site.limit =
      std::min<std::size_t>(start + static_cast<std::size_t>(head.length) - 2, file.Size());
  // Sprite k and plain picture k + 1 come from this one sheet, so keeping either calls for the
  // chunk descriptions.
  const DecodeResult sheet = CatalogChunkList(
      recordBytes, start, start + kPackageDirectory,
      catalog.KeepsPixelsOf(k) || catalog.KeepsPixelsOf(k + 1), pixelBuffer.data(), site);
  // No picture has been added up to here. The caller adds faulty pictures for a returned fault, so
  // returning one further down would list the record's pictures twice.
  if (sheet.fault != Fault::None) return sheet.fault;
  catalog.packages.push_back(site);
  const auto package = static_cast<int32_t>(catalog.packages.size() - 1);

  CatalogPicture sprite = NewPicture(k, 256, PixelSource::Tiles);
  sprite.width = kind == KindBU ? 448 : 224;
  sprite.height = kind == KindBU ? 320 : 192;
  sprite.palette = palette;
  sprite.paletteSite = paletteSite;
  sprite.package = package;
  sprite.decodedAvailable = site.decodedBytes;
  // AssembleTiles gets no sprite size as an argument, so converterState must hold it before the
  // call.
  converterState.imageWidth = sprite.width;
  converterState.imageHeight = sprite.height;
  std::vector<uint8_t> assembled(static_cast<std::size_t>(sprite.width * sprite.height));
  const DecodeResult tiles = AssembleTiles(pixelBuffer.data(), site.decodedBytes,
                                           record + kPackageLayout, assembled.data());
  // A fault in assembly belongs to the sprite alone: the record still returns None, and the plain
  // picture is added if tiles.count is above 0.
  sprite.fault = tiles.fault;
  if (tiles.fault == Fault::None) SetPixels(catalog, sprite, assembled);
  catalog.pictures.push_back(std::move(sprite));

  const int32_t plainRows = tiles.count;
  if (plainRows > 0) {
    const uint32_t stride = ReadLe16(record + kPackageLayout + kLayoutSheetStride);
    CatalogPicture plain = NewPicture(k + 1, 256, PixelSource::Stream);
    plain.palette = palette;
    plain.paletteSite = paletteSite;
    plain.package = package;
    plain.decodedAvailable = site.decodedBytes;
    // Multiplied in 64 bits and checked first, because the span below takes that many bytes from
    // the buffer.
    if (uint64_t{stride} * static_cast<uint64_t>(plainRows) > kPixelBufferSize) {
      plain.fault = Fault::PlainPictureTooLarge;
    } else {
      plain.width = static_cast<int32_t>(stride);
      plain.height = plainRows;
      const std::size_t bytes = std::size_t{stride} * static_cast<std::size_t>(plainRows);
      SetPixels(catalog, plain, std::span<const uint8_t>(pixelBuffer).first(bytes));
    }
    catalog.pictures.push_back(std::move(plain));
  }
  return Fault::None;
}

}  // namespace

void CatalogSpriteFile(const GameFileReader& file, FileKind kind, GameCatalog& catalog) {
  // Shared by the records and not cleared between them here, so bytes past a record's decodedBytes
  // can stem from an earlier one; decodedAvailable lets a reader of the catalog tell.
  std::vector<uint8_t> pixelBuffer(kPixelBufferSize, 0);
  std::vector<uint8_t> record;
  uint64_t position = 0;
  int32_t k = 0;
  // The body runs once even for an empty file, which gives a single picture 0 with ShortRead.
  do {
    const RecordHead head = ReadRecordHead(file, position, record);
    Fault fault = head.fault;
    if (fault == Fault::None) {
      fault = CatalogRecord(file, kind, position, head, k, record, pixelBuffer, catalog);
    }
    if (fault == Fault::Cancelled) {
      catalog.cancelled = true;
      return;
    }
    for (int32_t p = 0; fault != Fault::None && p < head.pictures; ++p) {
      CatalogPicture picture = NewPicture(k + p, 256, PixelSource::Tiles);
      picture.fault = fault;
      catalog.pictures.push_back(std::move(picture));
    }
    // Numbers advance by what the layout declares, not by the pictures added, so a skipped record
    // with a plain picture still takes two.
    k += head.pictures;
    if (head.length == 0) return;
    position += head.length;
  } while (position < file.Size());
}
