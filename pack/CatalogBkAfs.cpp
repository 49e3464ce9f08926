// BK.AFS, walked as ExtractBkAfs walks it: the table of contents, then one package per entry.
#include <algorithm>
#include <vector>

#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/ImagePackage.h"
#include "pack/CatalogWalkers.h"

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kEntrySize = 8;
constexpr uint32_t kTableCapacity = (kTocBufferSize - kHeaderSize) / kEntrySize;  // 511
constexpr int32_t kWideTotal = 0x42000;                                           // 704 x 384

// Reads entry k's package into package and decodes it. table: the entries read into tocBuffer.
Fault CatalogEntry(const GameFileReader& file, const std::vector<uint8_t>& table, uint32_t k,
                   std::vector<uint8_t>& package, std::vector<uint8_t>& pixelBuffer,
                   GameCatalog& catalog, CatalogPicture& picture) {
  const uint8_t* record = table.data() + kEntrySize * k;
  const uint64_t offset = ReadLe32(record);
  const uint32_t size = ReadLe32(record + 4);
  if (size > kRawBufferSize) return Fault::EntryTooLarge;
  // The 64-bit offset keeps the sum from wrapping: 0xFFFFFF00 + 0x200 would come out as 0x100 in
  // 32 bits and pass.
  if (offset + size > file.Size()) return Fault::EntryPastEnd;
  if (size < kPackageMinimumSize) return Fault::PackageTooShort;

  const auto start = static_cast<std::size_t>(offset);
  package.resize(size);
  file.Read(start, package);
  DecodePalette(package.data() + kPackagePalette, picture.palette, kPaletteSwizzled256);
  // Registered before the chunks are decoded, so a package whose chunk list fails still has its
  // palette on record.
  picture.paletteSite = AddPaletteSite(catalog, start + kPackagePalette, kPaletteSwizzled256);

  PackageSite site{};
  site.start = start;
  site.end = start + size;
  site.entry = static_cast<int32_t>(k);
  const std::size_t base = start + kPackageDirectory;
  site.headEnd =
      base + kDirectoryEntries + 4 * std::size_t{ReadLe16(package.data() + kPackageDirectory)};
  site.limit = site.end;
  const DecodeResult decoded =
      CatalogChunkList(package, start, base, catalog.KeepsPixelsOf(static_cast<int32_t>(k)),
                       pixelBuffer.data(), site);
  // Added before the fault check: a package that does not decode still gets a site, with decodes
  // false, and its picture points to it.
  catalog.packages.push_back(site);
  picture.package = static_cast<int32_t>(catalog.packages.size() - 1);
  if (decoded.fault != Fault::None) return decoded.fault;

  // Exactly 0x42000 decoded bytes mean 704 x 384; every other total is taken as 640 x 448, which
  // is 286720 pixels. If only 200000 bytes decoded, the last 86720 are whatever the buffer held
  // before, and decodedAvailable records that.
  picture.width = decoded.count == kWideTotal ? 704 : 640;
  picture.height = decoded.count == kWideTotal ? 384 : 448;
  picture.decodedAvailable = static_cast<std::size_t>(decoded.count);
  const auto pixels = static_cast<std::size_t>(picture.width * picture.height);
  SetPixels(catalog, picture, std::span<const uint8_t>(pixelBuffer).first(pixels));
  return Fault::None;
}

// Whether a change touches entry k's table entry or the package it names.
bool Touched(const ChangedGameFile& file, const std::vector<uint8_t>& table, uint32_t k) {
  // Entry 3, for example, occupies bytes 32 to 39 of the file. A change there may point it to
  // another package, so it counts as touched without looking further.
  if (file.Changed(kHeaderSize + kEntrySize * k, kEntrySize)) return true;
  const uint8_t* record = table.data() + kEntrySize * k;
  const std::size_t offset = ReadLe32(record);
  const std::size_t size = ReadLe32(record + 4);
  return offset < file.Size() && file.Changed(offset, std::min(size, file.Size() - offset));
}

// Whether the picture shows what an earlier picture left in the pixel buffer.
bool ShowsLeftovers(const CatalogPicture& picture) {
  return picture.fault == Fault::None &&
         picture.decodedAvailable < static_cast<std::size_t>(picture.width * picture.height);
}

// Walks the archive. With before, file is before's game file with changes put over it, and an
// entry that no change touches is taken from before; false when that cannot be trusted.
bool Walk(const GameFileReader& file, const ChangedGameFile* changed, const GameCatalog* before,
          GameCatalog& catalog) {
  if (file.Size() < kHeaderSize) {
    CatalogPicture picture = NewPicture(0, 256, PixelSource::Stream);
    picture.fault = Fault::ShortRead;
    catalog.pictures.push_back(std::move(picture));
    return true;
  }
  const std::vector<uint8_t> header = ReadRange(file, 0, kHeaderSize);
  const uint32_t entryCount = ReadLe16(header.data() + 4);
  const uint32_t tableEntries = entryCount < kTableCapacity ? entryCount : kTableCapacity;
  // A file that ends inside its table gives a shorter vector: with 20 bytes, entries 0 and 1 are
  // whole and entry 2 gets ShortRead, as it would need 24.
  const std::vector<uint8_t> table = ReadRange(file, kHeaderSize, kEntrySize * tableEntries);
  std::vector<uint8_t> pixelBuffer(kPixelBufferSize, 0);
  std::vector<uint8_t> package;

  // Each entry adds one picture, faulty or not, so a picture's position equals its entry number
  // unless the walk is cancelled; before->pictures[k] relies on that.
  for (uint32_t k = 0; k < entryCount; ++k) {
    CatalogPicture picture = NewPicture(static_cast<int32_t>(k), 256, PixelSource::Stream);
    if (k >= kTableCapacity) {
      picture.fault = Fault::EntryBeyondTable;
    } else if (kEntrySize * (k + 1) > table.size()) {
      picture.fault = Fault::ShortRead;
    } else if (before != nullptr && !Touched(*changed, table, k)) {
      picture = before->pictures[k];
      // Package and palette numbers are positions in before's own lists. The copied picture is
      // given new ones, as an entry that now faults early adds no package and shifts those after
      // it: package 1 may become 0.
      if (picture.package >= 0) {
        catalog.packages.push_back(before->packages[static_cast<std::size_t>(picture.package)]);
        picture.package = static_cast<int32_t>(catalog.packages.size() - 1);
      }
      if (picture.paletteSite >= 0) {
        const PaletteSite& site = before->palettes[static_cast<std::size_t>(picture.paletteSite)];
        picture.paletteSite = AddPaletteSite(catalog, site.offset, site.formatCode);
      }
      picture.indexes.clear();
    } else {
      picture.fault = CatalogEntry(file, table, k, package, pixelBuffer, catalog, picture);
      // Reused entries were not decoded here, so the buffer lacks the bytes they would have left
      // for this picture. Returning false makes CatalogChangedGameFile start over with a full
      // walk.
      if (before != nullptr && ShowsLeftovers(picture)) return false;
    }
    if (picture.fault == Fault::Cancelled) {
      catalog.cancelled = true;
      return true;
    }
    catalog.pictures.push_back(std::move(picture));
  }
  return true;
}

}  // namespace

void CatalogBkAfs(const GameFileReader& file, GameCatalog& catalog) {
  Walk(file, nullptr, nullptr, catalog);
}

bool CatalogBkAfsChanged(const ChangedGameFile& file, const GameCatalog& before,
                         GameCatalog& catalog) {
  // Reuse needs an unchanged header and pictures that depend on their own package alone; one
  // showing leftovers could change with an earlier entry.
  if (file.Size() < kHeaderSize || file.Changed(0, kHeaderSize) ||
      std::any_of(before.pictures.begin(), before.pictures.end(), ShowsLeftovers)) {
    return false;
  }
  const std::size_t entryCount = ReadLe16(ReadRange(file, 4, 2).data());
  // A cancelled walk leaves fewer pictures than entries, and before->pictures[k] would then run
  // past the end.
  if (before.pictures.size() != entryCount) return false;
  return Walk(file, &file, &before, catalog);
}
