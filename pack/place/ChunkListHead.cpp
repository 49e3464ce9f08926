/*
 * Builds in memory a package's bytes from its base up to its new chunk data, by reading what the
 * file holds now and overwriting the count and offsets; nothing is written to the file.
 */
#include "pack/place/ChunkListHead.h"

#include "core/Bytes.h"
#include "extract/DecodeChunks.h"
#include "pack/catalog/GameFileBytes.h"

std::vector<uint8_t> ChunkListHead(const GameFileSource& file, const CatalogPackage& site,
                                   const ChunkData& data, std::size_t endOffset) {
  const std::size_t oldEntries = site.chunks.size();
  const std::size_t entries = data.offsets.size();
  std::vector<uint8_t> head = ReadRange(file, site.base, data.dataStart - site.base);
  // The entries as they were, for the byte of each that is not read.
  const std::vector<uint8_t> old = ReadRange(file, site.base, kDirectoryEntries + 4 * oldEntries);
  WriteLe16(head.data() + kDirectoryChunkCount, static_cast<uint32_t>(entries));
  for (std::size_t i = 0; i < entries; ++i) {
    uint8_t* entry = head.data() + kDirectoryEntries + 4 * i;
    WriteLe24(entry, static_cast<uint32_t>(data.offsets[i]));
    // An entry past the old count gets 0, since what lay there was no entry's byte: going from 2
    // entries to 3, that is i = 2.
    entry[3] = i < oldEntries ? old[kDirectoryEntries + 4 * i + 3] : uint8_t{0};
  }
  if (site.endEntry) {
    WriteLe24(head.data() + kDirectoryEntries + 4 * entries, static_cast<uint32_t>(endOffset));
  }
  return head;
}
