// A package's chunk data laid out anew: what storing makes of a package's pixels (LayOutChunks,
// MergeChunks) and the package's container puts into the file (ChunkContainer). The two rooms share
// it from here, so that neither includes the other's headers for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ChunkData {
  std::size_t dataStart = 0;         // file offset of bytes[0]: site.dataStart, or right after the
                                     // directory when it has fewer entries than before
  std::vector<uint8_t> bytes;        // the chunks and what lies between them
  std::vector<std::size_t> offsets;  // each directory entry's chunk offset from the base
};
