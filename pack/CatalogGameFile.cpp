/*
 * Builds the catalog of a game file: the file's size alone picks the walker, and a size of no
 * known kind gives a catalog without pictures. Walkers use the helpers here: NewPicture starts a
 * picture, CatalogChunkList decodes its package and fills the site, AddPaletteSite registers the
 * palette and SetPixels stores the digest. A picture names its package and palette by position in
 * the catalog's lists. What to keep is set before the walk, since the helpers ask the catalog for
 * it.
 */
#include <algorithm>
#include <functional>
#include <string_view>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "extract/DecodeChunks.h"
#include "output/OutputName.h"
#include "pack/CatalogWalkers.h"
#include "pack/MeasureLzss.h"

namespace {

GameCatalog Catalog(const GameFileReader& file, const std::set<int32_t>& keepPixels,
                    bool keepEvery) {
  GameCatalog catalog;
  catalog.kind = KindOfSize(static_cast<int64_t>(file.Size()));
  catalog.pixelsKept = keepPixels;
  catalog.everyPixelKept = keepEvery;
  switch (catalog.kind) {
    case KindBK:
      CatalogBkAfs(file, catalog);
      break;
    case KindBU:
    case KindFC:
      CatalogSpriteFile(file, catalog.kind, catalog);
      break;
    case KindPR:
      CatalogPrBin(file, catalog);
      break;
    case KindTB:
      CatalogTbBin(file, catalog);
      break;
    case KindUnknown:
      break;
  }
  return catalog;
}

}  // namespace

GameCatalog CatalogGameFile(const GameFileReader& file, const std::set<int32_t>& keepPixels) {
  return Catalog(file, keepPixels, false);
}

GameCatalog CatalogChangedGameFile(const ChangedGameFile& file, const GameCatalog& before) {
  if (before.kind == KindBK) {
    // A walk that gives up may have filled part of this catalog already, so it is dropped and the
    // full walk below starts with a new one.
    GameCatalog catalog;
    catalog.kind = KindBK;
    if (CatalogBkAfsChanged(file, before, catalog)) return catalog;
  }
  return Catalog(file, {}, false);
}

GameCatalog CatalogGameFile(std::span<const uint8_t> file) {
  return Catalog(GameFileInMemory(file), {}, true);
}

uint64_t PixelDigest(std::span<const uint8_t> indexes) {
  const std::string_view bytes(reinterpret_cast<const char*>(indexes.data()), indexes.size());
  // std::hash promises equal results only within one run of the program, so a digest must not be
  // stored and compared in a later run.
  return std::hash<std::string_view>{}(bytes);
}

std::string PictureStem(FileKind kind, int32_t index) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  return std::string(kindPrefixTable[kind]) + suffix;
}

DecodeResult CatalogChunkList(std::span<const uint8_t> bytes, std::size_t at, std::size_t base,
                              bool describeChunks, uint8_t* pixelBuffer, PackageSite& site) {
  site.base = base;
  site.chunks.clear();
  site.decodes = false;
  site.decodedBytes = 0;
  // An empty data range right after the head, which stays when decoding fails, the list has no
  // chunks or no descriptions are asked for.
  site.dataStart = site.dataEnd = site.headEnd;
  // base and at are both file offsets; their difference is the directory's place in bytes.
  const uint8_t* directory = bytes.data() + (base - at);
  const std::size_t baseBytes = bytes.size() - (base - at);
  const DecodeResult decoded = DecodeChunks(directory, baseBytes, pixelBuffer, kPixelBufferSize);
  if (decoded.fault != Fault::None) return decoded;
  site.decodedBytes = static_cast<std::size_t>(decoded.count);
  site.decodes = true;
  if (!describeChunks) return decoded;

  // Every chunk decoded, so the directory and every chunk lie inside the bytes read.
  const std::size_t chunkCount = ReadLe16(directory + kDirectoryChunkCount);
  for (std::size_t i = 0; i < chunkCount; ++i) {
    const std::size_t offset = ReadLe24(directory + kDirectoryEntries + 4 * i);
    const LzssExtent extent = MeasureLzss(directory + offset, baseBytes - offset);
    site.chunks.push_back(
        {offset, extent.storedBytes, extent.decodedBytes, extent.decodedBytes == 0});
  }
  if (!site.chunks.empty()) {
    // Chunks need not lie in list order. With base 1000, a chunk of 50 stored bytes at 400 and one
    // of 80 at 100 give dataStart 1100 and dataEnd 1450.
    site.dataStart = SIZE_MAX;
    site.dataEnd = 0;
    for (const ChunkSite& chunk : site.chunks) {
      site.dataStart = std::min(site.dataStart, base + chunk.offset);
      site.dataEnd = std::max(site.dataEnd, base + chunk.offset + chunk.storedBytes);
    }
  }
  return decoded;
}

int32_t AddPaletteSite(GameCatalog& catalog, std::size_t offset, uint32_t formatCode) {
  for (std::size_t i = 0; i < catalog.palettes.size(); ++i) {
    // The offset alone decides: pictures that share a palette share its site, and the format code
    // of the first one stays.
    if (catalog.palettes[i].offset == offset) return static_cast<int32_t>(i);
  }
  catalog.palettes.push_back({offset, formatCode});
  return static_cast<int32_t>(catalog.palettes.size() - 1);
}

CatalogPicture NewPicture(int32_t index, int32_t colorCount, PixelSource source) {
  CatalogPicture picture{};
  picture.index = index;
  picture.fault = Fault::None;
  picture.colorCount = colorCount;
  picture.source = source;
  picture.package = -1;
  picture.paletteSite = -1;
  picture.pixelDigest = PixelDigest({});
  return picture;
}

bool GameCatalog::KeepsPixelsOf(int32_t index) const {
  return everyPixelKept || pixelsKept.count(index) > 0;
}

void SetPixels(const GameCatalog& catalog, CatalogPicture& picture,
               std::span<const uint8_t> indexes) {
  picture.pixelDigest = PixelDigest(indexes);
  if (catalog.KeepsPixelsOf(picture.index)) picture.indexes.assign(indexes.begin(), indexes.end());
}
