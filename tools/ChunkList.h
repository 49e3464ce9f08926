// A picture's chunk list as the game stores it: the chunk directory (a 16-bit count, two bytes the
// converter does not read, one 24-bit offset and an unread byte per chunk, and for sprite records
// an end entry), then the LZSS chunks. Offsets count from the directory's first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "extract/DecodeChunks.h"
#include "tools/SampleRandom.h"

struct ChunkListLayout {
  std::vector<std::size_t> chunkSizes;  // decoded bytes of each chunk in directory order; 0 is an
                                        // empty chunk, which decodes to nothing
  bool endEntry = false;                // close the directory with the offset where the chunks end
  bool storedReversed = false;          // lay the chunks out in the reverse of directory order
  uint8_t unreadByte = 0;               // the value of every directory byte the converter skips
};

// Offset of the end entry in a list of chunkCount chunks.
constexpr std::size_t EndEntryOffset(std::size_t chunkCount) {
  return kDirectoryEntries + 4 * chunkCount;
}

// Compresses decoded, cut as layout.chunkSizes says (they must add up to its size), into a chunk
// list. Throws std::length_error when the list has more than 65,535 chunks or an offset needs more
// than 24 bits.
std::vector<uint8_t> BuildChunkList(std::span<const uint8_t> decoded,
                                    const ChunkListLayout& layout);

// Cuts total bytes into chunks of minimum to maximum bytes (the last may be shorter), with no cut
// on a row boundary (rows of rowBytes), as the game cuts its pictures.
std::vector<std::size_t> CutIntoChunks(std::size_t total, std::size_t rowBytes, std::size_t minimum,
                                       std::size_t maximum, SampleRandom& random);
