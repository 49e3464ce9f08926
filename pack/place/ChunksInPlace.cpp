/*
 * Finds how far a package's chunk data may grow where it lies, and writes new data there. The room
 * starts at the package's own limit and shrinks to the nearest range that another package or a
 * colour table takes.
 */
#include "pack/place/ChunksInPlace.h"

#include <algorithm>

#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "pack/catalog/GameFileBytes.h"
#include "pack/place/ChunkListHead.h"

std::size_t ChunkRoomEnd(const GameCatalog& catalog, const CatalogPackage& site) {
  std::size_t end = std::max(site.limit, site.dataEnd);
  // The first byte past the chunks that something else of the file takes.
  const auto takenFrom = [&](std::size_t start, std::size_t stop) {
    // Never drops below dataEnd: with dataEnd 100 and end 200, a range 150 to 180 gives 150, one
    // from 90 to 120 gives 100, and one that stops by 100 changes nothing.
    if (stop > site.dataEnd && start < end) end = std::max(site.dataEnd, start);
  };
  for (const CatalogPackage& other : catalog.packages) {
    if (&other == &site) continue;
    takenFrom(other.start, other.headEnd);
    for (const ChunkSite& chunk : other.chunks) {
      takenFrom(other.base + chunk.offset, other.base + chunk.offset + chunk.storedBytes);
    }
  }
  for (const PaletteSite& table : catalog.palettes) {
    const std::size_t bytes = PaletteSourceBytes(table.formatCode);
    takenFrom(static_cast<std::size_t>(table.offset),
              static_cast<std::size_t>(table.offset) + bytes);
  }
  return end;
}

void ReplaceChunkData(ChangedGameFile& file, const CatalogPackage& site, const ChunkData& data) {
  const std::size_t newEnd = data.dataStart + data.bytes.size();
  std::size_t endOffset = 0;
  if (site.endEntry) {
    const std::size_t oldEnd = ReadLe24(ReadRange(file, site.headEnd - 4, 3).data());
    endOffset = std::max(oldEnd, newEnd - site.base);
  }
  // Built before the writes below, since it reads the old directory from the same file.
  const std::vector<uint8_t> head = ChunkListHead(file, site, data, endOffset);
  const std::size_t oldEnd = std::max(site.headEnd, site.dataEnd);
  file.Write(site.base, head);
  file.Write(data.dataStart, data.bytes);
  if (newEnd < oldEnd) file.Zero(newEnd, oldEnd - newEnd);
}
