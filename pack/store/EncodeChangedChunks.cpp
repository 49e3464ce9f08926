/*
 * Compares a package's decoded bytes before and after an edit, entry by entry, and builds the set
 * of stored chunks that gives the new bytes. A first pass settles the unchanged entries, a second
 * the changed ones; an entry still at SIZE_MAX in chunkOf is one the first pass left. Positions in
 * the set are final once given, since chunks are only appended.
 */
#include "pack/store/EncodeChangedChunks.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"

namespace {

bool SamePart(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

ChunkSet EncodeChangedChunks(std::span<const uint8_t> stream, std::span<const uint8_t> original,
                             const CatalogPackage& site, ChunkEncoding encoding) {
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
    // The counts add up to each entry's start: counts 100 and 50 put the third entry at 150. Their
    // sum must not exceed the stream, as subspan doesn't check.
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
    // The index stored is the one the next push_back will fill, so each path below that adds an
    // offset must push exactly one chunk.
    const auto [kept, added] = keptAt.try_emplace(chunk.offset, set.chunks.size());
    set.chunkOf[i] = kept->second;
    if (!added) continue;
    if (encoding == ChunkEncoding::AllSmallest && chunk.count > 0) {
      std::vector<uint8_t> bytes = encode(stream.subspan(starts[i], chunk.count));
      // On a tie the original bytes stay, which saves a needless change.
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
  for (std::size_t i = 0; i < site.chunks.size(); ++i) {
    if (set.chunkOf[i] != SIZE_MAX) continue;
    const ChunkSite& chunk = site.chunks[i];
    const std::span<const uint8_t> part = stream.subspan(starts[i], chunk.count);
    // One chunk may be edited differently where it is listed: if entries 0 and 2 change to the
    // same bytes and entry 1 to others, two new chunks result, and entry 2 takes entry 0's.
    std::vector<std::size_t>& alike = changedAt[chunk.offset];
    for (const std::size_t j : alike) {
      if (SamePart(part, stream.subspan(starts[j], chunk.count))) {
        set.chunkOf[i] = set.chunkOf[j];
        break;
      }
    }
    if (set.chunkOf[i] != SIZE_MAX) continue;
    // Only the first entry of each distinct result joins the list, so later ones are compared once
    // per version.
    alike.push_back(i);
    std::vector<uint8_t> bytes = encode(part);
    set.chunkOf[i] = set.chunks.size();
    set.chunks.push_back({chunk.offset, bytes.size(), false, std::move(bytes)});
    ++set.compressed;
  }
  return set;
}
