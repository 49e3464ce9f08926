/*
 * Cuts a decoded picture into pieces, compresses each by itself and joins them behind a directory
 * of offsets. CutIntoChunks can supply the sizes that BuildChunkList takes in its layout. The
 * directory is laid down first at full size, and its entries are filled in as the chunks are
 * appended.
 */
#include "tools/ChunkList.h"

#include <numeric>
#include <stdexcept>

#include "encode/EncodeLzss.h"
#include "tools/LittleEndian.h"

std::vector<uint8_t> BuildChunkList(std::span<const uint8_t> decoded,
                                    const ChunkListLayout& layout) {
  const std::size_t count = layout.chunkSizes.size();
  if (count > 0xFFFF) throw std::length_error("a chunk list holds at most 65,535 chunks");
  // Also keeps every subspan below inside decoded.
  if (std::accumulate(layout.chunkSizes.begin(), layout.chunkSizes.end(), std::size_t{0}) !=
      decoded.size()) {
    throw std::logic_error("the chunk sizes do not add up to the picture");
  }

  std::vector<std::vector<uint8_t>> chunks;
  std::size_t start = 0;
  for (const std::size_t size : layout.chunkSizes) {
    chunks.push_back(EncodeLzss(decoded.subspan(start, size)));
    start += size;
  }

  // Two chunks need 12 bytes, or 16 with the end entry; what is not overwritten later keeps
  // unreadByte.
  const std::size_t directorySize = EndEntryOffset(count) + (layout.endEntry ? 4 : 0);
  std::vector<uint8_t> list(directorySize, layout.unreadByte);
  PutLe16(list, 0, static_cast<uint32_t>(count));
  for (std::size_t n = 0; n < count; ++n) {
    // Only the storage order changes: with three chunks reversed, entry 2 gets the lowest offset.
    const std::size_t i = layout.storedReversed ? count - 1 - n : n;
    if (list.size() > 0xFFFFFF) throw std::length_error("a chunk offset needs more than 24 bits");
    PutLe24(list, 4 + 4 * i, static_cast<uint32_t>(list.size()));
    list.insert(list.end(), chunks[i].begin(), chunks[i].end());
  }
  if (layout.endEntry) {
    if (list.size() > 0xFFFFFF) throw std::length_error("the end offset needs more than 24 bits");
    PutLe24(list, EndEntryOffset(count), static_cast<uint32_t>(list.size()));
  }
  return list;
}

std::vector<std::size_t> CutIntoChunks(std::size_t total, std::size_t rowBytes, std::size_t minimum,
                                       std::size_t maximum, SampleRandom& random) {
  std::vector<std::size_t> sizes;
  std::size_t cut = 0;
  while (total - cut > maximum) {
    std::size_t size = minimum + static_cast<std::size_t>(
                                     random.Below(static_cast<int32_t>(maximum - minimum + 1)));
    // With rows of 640 bytes, a first cut at 1280 moves to 1279.
    if ((cut + size) % rowBytes == 0) --size;
    sizes.push_back(size);
    cut += size;
  }
  if (cut < total) sizes.push_back(total - cut);
  return sizes;
}
