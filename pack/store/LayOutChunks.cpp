/*
 * Turns chunks into one run of data bytes plus their offsets for the directory. LayOutChunks
 * either packs the chunks closely or leaves the kept ones still and fits the new ones around them;
 * both ways note each chunk's start in placed, from which the offsets are made at the end.
 * MergeChunks needs no chunk set, as it compresses the whole decoded stream anew.
 */
#include "pack/store/LayOutChunks.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "encode/EncodeLzssSmallest.h"
#include "extract/DecodeChunks.h"

namespace {

// A byte range of the chunk data, from site.dataStart.
struct Span {
  std::size_t start;
  std::size_t end;
};

bool StartsBefore(const Span& a, const Span& b) { return a.start < b.start; }

// The lowest start of size bytes from 0 on that overlaps none of taken (sorted by start).
std::size_t FirstRoom(const std::vector<Span>& taken, std::size_t size) {
  std::size_t at = 0;
  for (const Span& span : taken) {
    // With [0,4) and [12,20) taken, 8 bytes fit at 4, but 10 would reach 14, so they go to 20.
    if (span.start >= at + size) break;
    // A span may end before an earlier one does, so the position must never move back.
    at = std::max(at, span.end);
  }
  return at;
}

}  // namespace

ChunkData LayOutChunks(const ChunkSet& set, std::span<const uint8_t> storedData,
                       const CatalogPackage& site, ChunkLayout layout) {
  // Chunk offsets count from the base but positions in the data from dataStart: with first 40,
  // offset 60 is position 20.
  const std::size_t first = site.dataStart - site.base;  // offset of the data from the base
  std::vector<std::size_t> placed(set.chunks.size());    // each chunk's start in the data
  ChunkData data;

  if (layout == ChunkLayout::BackToBack) {
    std::vector<std::size_t> order(set.chunks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Chunks made from one old chunk have the same offset; the stable sort leaves them in set
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return set.chunks[a].offset < set.chunks[b].offset;
    });
    for (const std::size_t c : order) {
      const ChunkSet::Stored& chunk = set.chunks[c];
      placed[c] = data.bytes.size();
      if (chunk.kept) {
        const auto from = storedData.begin() + static_cast<long>(chunk.offset - first);
        data.bytes.insert(data.bytes.end(), from, from + static_cast<long>(chunk.storedBytes));
      } else {
        data.bytes.insert(data.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
      }
    }
  } else {
    // The old data, without the chunks that are replaced; the kept ones stay where they are.
    data.bytes.assign(storedData.begin(), storedData.end());
    std::vector<Span> taken;
    std::vector<bool> keeps(data.bytes.size(), false);
    for (const ChunkSet::Stored& chunk : set.chunks) {
      if (!chunk.kept) continue;
      taken.push_back({chunk.offset - first, chunk.offset - first + chunk.storedBytes});
      std::fill(keeps.begin() + static_cast<long>(taken.back().start),
                keeps.begin() + static_cast<long>(taken.back().end), true);
    }
    std::map<std::size_t, std::size_t> replaced;  // the old chunks' spans, each once
    for (const ChunkSite& chunk : site.chunks)
      replaced.emplace(chunk.offset - first, chunk.storedBytes);
    for (const auto& [start, bytes] : replaced) {
      for (std::size_t b = start; b < start + bytes; ++b) {
        // One entry may keep a chunk that another replaces, so bytes still in use are spared. This
        // must come before the new chunks are copied in.
        if (!keeps[b]) data.bytes[b] = 0;
      }
    }
    std::sort(taken.begin(), taken.end(), StartsBefore);
    std::size_t end = 0;
    for (const Span& span : taken) end = std::max(end, span.end);
    for (std::size_t c = 0; c < set.chunks.size(); ++c) {
      const ChunkSet::Stored& chunk = set.chunks[c];
      if (chunk.kept) {
        placed[c] = chunk.offset - first;
        continue;
      }
      placed[c] = FirstRoom(taken, chunk.storedBytes);
      const Span span{placed[c], placed[c] + chunk.storedBytes};
      // Kept sorted, as FirstRoom stops at the first span that starts far enough on.
      taken.insert(std::upper_bound(taken.begin(), taken.end(), span, StartsBefore), span);
      end = std::max(end, placed[c] + chunk.storedBytes);
      if (data.bytes.size() < end) data.bytes.resize(end, 0);
      std::copy(chunk.bytes.begin(), chunk.bytes.end(),
                data.bytes.begin() + static_cast<long>(placed[c]));
    }
    // What lies after the last chunk is not chunk data.
    data.bytes.resize(end);
  }
  // Entries that share a chunk get the same offset.
  for (const std::size_t c : set.chunkOf) data.offsets.push_back(first + placed[c]);
  data.dataStart = site.dataStart;
  return data;
}

ChunkData MergeChunks(std::span<const uint8_t> stream, const CatalogPackage& site) {
  ChunkData data;
  const std::size_t headBytes = kDirectoryEntries + 4 + (site.endEntry ? 4 : 0);
  data.dataStart = site.base + headBytes;
  data.offsets = {headBytes};
  // An empty stream gives no data bytes, though the directory still has its one offset.
  if (!stream.empty()) data.bytes = EncodeLzssSmallest(stream);
  return data;
}
