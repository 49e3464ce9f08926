/*
 * Turns a package's decoded bytes, before and after an edit, into chunk data and directory entries
 * written over the old ones. EncodeChangedChunks decides for each directory entry whether its
 * stored chunk stays or a new one is compressed, LayOutChunks gives the resulting chunks their
 * places, and ReplaceChunkData writes bytes and offsets to the file. A ChunkSet passes from the
 * first to the second, a ChunkData from the second to the third. Chunk offsets count from the
 * directory's base, but places in the laid-out data count from site.dataStart, so the code
 * converts between the two.
 */
#include "pack/EncodeChunkList.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <numeric>

#include "core/Bytes.h"
#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"
#include "extract/DecodeChunks.h"

namespace {

bool SamePart(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// A byte range of the chunk data, from site.dataStart.
struct Span {
  std::size_t start;
  std::size_t end;
};

bool StartsBefore(const Span& a, const Span& b) { return a.start < b.start; }

// The lowest start of size bytes from 0 on that overlaps none of taken (sorted by start).
std::size_t FirstRoom(const std::vector<Span>& taken, std::size_t size) {
  // With [0, 10) and [30, 50) taken, 20 bytes fit at 10, while 21 bytes go to 50, after the last
  // span.
  std::size_t at = 0;
  for (const Span& span : taken) {
    if (span.start >= at + size) break;
    // Spans may overlap, so one that starts later can end earlier; the maximum keeps the candidate
    // from moving back.
    at = std::max(at, span.end);
  }
  return at;
}

}  // namespace

ChunkSet EncodeChangedChunks(std::span<const uint8_t> stream, std::span<const uint8_t> original,
                             const CatalogPackage& site, ChunkEncoding encoding) {
  // Both streams are cut at the same positions below, which needs equal lengths.
  assert(stream.size() == original.size());
  ChunkSet set;
  set.encoding = encoding;
  const auto encode = [encoding](std::span<const uint8_t> part) {
    return encoding == ChunkEncoding::Changed ? EncodeLzss(part) : EncodeLzssSmallest(part);
  };
  // Where each entry's output starts, and whether it changes.
  std::vector<std::size_t> starts;
  std::vector<bool> changes;
  std::size_t position = 0;
  for (const ChunkSite& chunk : site.chunks) {
    starts.push_back(position);
    // An empty chunk has count 0, and two empty parts compare equal, so it counts as unchanged.
    changes.push_back(
        !SamePart(stream.subspan(position, chunk.count), original.subspan(position, chunk.count)));
    position += chunk.count;
  }

  // First the chunks that some listing keeps, each once.
  set.chunkOf.assign(site.chunks.size(), SIZE_MAX);
  std::map<std::size_t, std::size_t> keptAt;  // by offset: the chunk its unchanged listings share
  for (std::size_t i = 0; i < site.chunks.size(); ++i) {
    const ChunkSite& chunk = site.chunks[i];
    if (changes[i]) continue;
    // The value offered is the index the next chunk will get. If the offset is already in the map,
    // nothing is added and this entry takes the index found there.
    const auto [kept, added] = keptAt.try_emplace(chunk.offset, set.chunks.size());
    set.chunkOf[i] = kept->second;
    if (!added) continue;
    if (encoding == ChunkEncoding::AllSmallest && chunk.count > 0) {
      std::vector<uint8_t> bytes = encode(stream.subspan(starts[i], chunk.count));
      if (bytes.size() < chunk.storedBytes) {
        set.chunks.push_back({chunk.offset, bytes.size(), false, std::move(bytes)});
        ++set.compressed;
        continue;
      }
    }
    set.chunks.push_back({chunk.offset, chunk.storedBytes, true, {}});
  }

  // Then a new chunk for each listing that changes, shared by listings of the same chunk that
  // change alike.
  std::map<std::size_t, std::vector<std::size_t>> changedAt;  // the changed listings by offset
  // Entries still at SIZE_MAX are the changed ones. If one chunk is listed three times, once
  // unchanged and twice changed alike, the set ends up with two chunks: the one from the first
  // pass and one new.
  for (std::size_t i = 0; i < site.chunks.size(); ++i) {
    if (set.chunkOf[i] != SIZE_MAX) continue;
    const ChunkSite& chunk = site.chunks[i];
    const std::span<const uint8_t> part = stream.subspan(starts[i], chunk.count);
    std::vector<std::size_t>& alike = changedAt[chunk.offset];
    for (const std::size_t j : alike) {
      if (SamePart(part, stream.subspan(starts[j], chunk.count))) {
        set.chunkOf[i] = set.chunkOf[j];
        break;
      }
    }
    if (set.chunkOf[i] != SIZE_MAX) continue;
    alike.push_back(i);
    std::vector<uint8_t> bytes = encode(part);
    set.chunkOf[i] = set.chunks.size();
    // A braced list is evaluated left to right, so the size is taken before the move empties
    // bytes.
    set.chunks.push_back({chunk.offset, bytes.size(), false, std::move(bytes)});
    ++set.compressed;
  }
  return set;
}

ChunkData LayOutChunks(const ChunkSet& set, std::span<const uint8_t> storedData,
                       const CatalogPackage& site, ChunkLayout layout) {
  const std::size_t first = site.dataStart - site.base;  // offset of the data from the base
  std::vector<std::size_t> placed(set.chunks.size());    // each chunk's start in the data
  ChunkData data;

  if (layout == ChunkLayout::BackToBack) {
    std::vector<std::size_t> order(set.chunks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Chunks with the same offset, such as a kept one and its changed variants, stay in the order
    // of the set.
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
    // Marks each byte that a kept chunk covers, so that clearing an old chunk that overlaps it, or
    // is the same chunk, leaves those bytes alone.
    std::vector<bool> keeps(data.bytes.size(), false);
    for (const ChunkSet::Stored& chunk : set.chunks) {
      if (!chunk.kept) continue;
      taken.push_back({chunk.offset - first, chunk.offset - first + chunk.storedBytes});
      std::fill(keeps.begin() + static_cast<long>(taken.back().start),
                keeps.begin() + static_cast<long>(taken.back().end), true);
    }
    // Holds all the old chunks, kept ones included; the marks in keeps decide what is really
    // cleared.
    std::map<std::size_t, std::size_t> replaced;  // the old chunks' spans, each once
    for (const ChunkSite& chunk : site.chunks)
      replaced.emplace(chunk.offset - first, chunk.storedBytes);
    for (const auto& [start, bytes] : replaced) {
      for (std::size_t b = start; b < start + bytes; ++b) {
        if (!keeps[b]) data.bytes[b] = 0;
      }
    }
    std::sort(taken.begin(), taken.end(), StartsBefore);
    // The end of the highest chunk placed, which becomes the data's length. Old data of 100 bytes
    // with a kept chunk at [0, 40) and one new chunk of 30 bytes ends at 70.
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
      // Inserting in order keeps taken sorted, as FirstRoom requires, and stops later new chunks
      // from landing on this one.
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
  return data;
}

void WriteChunkOffsets(uint8_t* base, const std::vector<std::size_t>& offsets) {
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    uint8_t* entry = base + kDirectoryEntries + 4 * i;
    // The offset goes in low byte first, so 0x012345 becomes 45 23 01. It must be below 0x1000000
    // to fit.
    for (int b = 0; b < 3; ++b) entry[b] = static_cast<uint8_t>(offsets[i] >> (8 * b));
  }
}

std::size_t ChunkRoom(const GameFileSource& file, const CatalogPackage& site) {
  // The result is a file offset, not a length. With dataEnd 0x500, limit 0x800 and the first
  // nonzero byte at 0x620, it is 0x620.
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
    // The end entry never goes down: an old end of 0x900 stays for a new end of 0x880 and rises
    // for 0xA10.
    const std::size_t newEndOffset = std::max<std::size_t>(ReadLe24(end), newEnd - site.base);
    for (int b = 0; b < 3; ++b) end[b] = static_cast<uint8_t>(newEndOffset >> (8 * b));
  } else {
    // Drops the four bytes read after the last entry, so they are not written back as part of the
    // directory.
    directory.resize(kDirectoryEntries + 4 * site.chunks.size());
  }
  file.Write(site.base, directory);
  file.Write(site.dataStart, data.bytes);
  if (newEnd < site.dataEnd) file.Zero(newEnd, site.dataEnd - newEnd);
}
