/*
 * Walks the chunk directory once, checking each entry just before its chunk is decoded; total is
 * both the next write position and the count returned.
 */
#include "extract/DecodeChunks.h"

#include "core/Bytes.h"
#include "decode/DecodeLzss.h"

DecodeResult DecodeChunks(const uint8_t* base, std::size_t baseBytes, uint8_t* out,
                          std::size_t outRoom, CancelQuery* cancel, std::vector<ChunkSite>* sites) {
  if (sites != nullptr) sites->clear();
  if (baseBytes < kDirectoryEntries) return {0, Fault::DirectoryPastData};
  const std::size_t chunkCount = ReadLe16(base + kDirectoryChunkCount);
  // Three chunks need 4 + 4 * 3 = 16 bytes; a count of zero passes and returns 0 without a fault.
  if (kDirectoryEntries + 4 * chunkCount > baseBytes) return {0, Fault::DirectoryPastData};

  std::size_t total = 0;
  for (std::size_t i = 0; i < chunkCount; ++i) {
    if (cancel != nullptr && cancel->Cancelled()) {
      return {static_cast<int32_t>(total), Fault::Cancelled};
    }
    const std::size_t offset = ReadLe24(base + kDirectoryEntries + 4 * i);
    if (offset >= baseBytes) return {static_cast<int32_t>(total), Fault::ChunkOffsetOutside};
    const LzssResult chunk =
        DecodeLzss(base + offset, baseBytes - offset, out + total, outRoom - total);
    // Added before the fault is looked at, so a broken chunk's partial output counts too.
    total += static_cast<std::size_t>(chunk.count);
    if (chunk.fault != Fault::None) return {static_cast<int32_t>(total), chunk.fault};
    // A chunk that faulted has already returned and gets no site.
    if (sites != nullptr) {
      sites->push_back({offset, chunk.consumed, static_cast<std::size_t>(chunk.count)});
    }
  }
  return {static_cast<int32_t>(total), Fault::None};
}
