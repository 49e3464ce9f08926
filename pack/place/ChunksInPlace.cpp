#include "pack/place/ChunksInPlace.h"

#include <algorithm>

#include "core/Bytes.h"
#include "extract/DecodeChunks.h"
#include "pack/catalog/GameFileBytes.h"

std::size_t ChunkRoom(const GameFileSource& file, const CatalogPackage& site) {
  return std::max(site.dataEnd, FirstNonZero(file, site.dataEnd, site.limit));
}

void ReplaceChunkData(ChangedGameFile& file, const CatalogPackage& site, const ChunkData& data,
                      bool endEntry) {
  const std::size_t newEnd = site.dataStart + data.bytes.size();
  // The directory's entries, and the end entry after them.
  std::vector<uint8_t> directory =
      ReadRange(file, site.base, kDirectoryEntries + 4 * (site.chunks.size() + 1));
  WriteChunkOffsets(directory.data(), data.offsets);
  if (endEntry) {
    uint8_t* end = directory.data() + kDirectoryEntries + 4 * site.chunks.size();
    const std::size_t newEndOffset = std::max<std::size_t>(ReadLe24(end), newEnd - site.base);
    for (int b = 0; b < 3; ++b) end[b] = static_cast<uint8_t>(newEndOffset >> (8 * b));
  } else {
    directory.resize(kDirectoryEntries + 4 * site.chunks.size());
  }
  file.Write(site.base, directory);
  file.Write(site.dataStart, data.bytes);
  if (newEnd < site.dataEnd) file.Zero(newEnd, site.dataEnd - newEnd);
}
