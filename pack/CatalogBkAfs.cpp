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

Fault CatalogEntry(std::span<const uint8_t> file, uint32_t k, std::vector<uint8_t>& pixelBuffer,
                   GameCatalog& catalog, CatalogPicture& picture) {
  const uint8_t* record = file.data() + kHeaderSize + kEntrySize * k;
  const uint64_t offset = ReadLe32(record);
  const uint32_t size = ReadLe32(record + 4);
  if (size > kRawBufferSize) return Fault::EntryTooLarge;
  if (offset + size > file.size()) return Fault::EntryPastEnd;
  if (size < kPackageMinimumSize) return Fault::PackageTooShort;

  const auto start = static_cast<std::size_t>(offset);
  DecodePalette(file.data() + start + kPackagePalette, picture.palette, kPaletteSwizzled256);
  picture.paletteSite = AddPaletteSite(catalog, start + kPackagePalette, kPaletteSwizzled256);

  PackageSite site{};
  site.start = start;
  site.end = start + size;
  site.entry = static_cast<int32_t>(k);
  const std::size_t base = start + kPackageDirectory;
  site.headEnd = base + kDirectoryEntries + 4 * std::size_t{ReadLe16(file.data() + base)};
  site.limit = site.end;
  const DecodeResult decoded =
      CatalogChunkList(file, base, size - kPackageDirectory, pixelBuffer.data(), site);
  catalog.packages.push_back(site);
  picture.package = static_cast<int32_t>(catalog.packages.size() - 1);
  if (decoded.fault != Fault::None) return decoded.fault;

  picture.width = decoded.count == kWideTotal ? 704 : 640;
  picture.height = decoded.count == kWideTotal ? 384 : 448;
  picture.decodedAvailable = static_cast<std::size_t>(decoded.count);
  const auto pixels = static_cast<std::size_t>(picture.width * picture.height);
  picture.indexes.assign(pixelBuffer.begin(), pixelBuffer.begin() + static_cast<long>(pixels));
  return Fault::None;
}

}  // namespace

void CatalogBkAfs(std::span<const uint8_t> file, GameCatalog& catalog) {
  if (file.size() < kHeaderSize) {
    catalog.pictures.push_back(NewPicture(0, 256, PixelSource::Stream));
    catalog.pictures.back().fault = Fault::ShortRead;
    return;
  }
  const uint32_t entryCount = ReadLe16(file.data() + 4);
  const uint32_t tableEntries = entryCount < kTableCapacity ? entryCount : kTableCapacity;
  const std::size_t tableRead = std::min(kEntrySize * tableEntries, file.size() - kHeaderSize);
  std::vector<uint8_t> pixelBuffer(kPixelBufferSize, 0);

  for (uint32_t k = 0; k < entryCount; ++k) {
    CatalogPicture picture = NewPicture(static_cast<int32_t>(k), 256, PixelSource::Stream);
    if (k >= kTableCapacity) {
      picture.fault = Fault::EntryBeyondTable;
    } else if (kEntrySize * (k + 1) > tableRead) {
      picture.fault = Fault::ShortRead;
    } else {
      picture.fault = CatalogEntry(file, k, pixelBuffer, catalog, picture);
    }
    if (picture.fault == Fault::Cancelled) {
      catalog.cancelled = true;
      return;
    }
    catalog.pictures.push_back(std::move(picture));
  }
}
