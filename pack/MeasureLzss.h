#pragma once

#include <cstddef>
#include <cstdint>

// How much of its file one LZSS chunk takes, and how much it decodes to.
struct LzssExtent {
  std::size_t storedBytes;  // its 4-byte decodedSize and the coded stream that DecodeLzss reads
  std::size_t
      decodedBytes;  // what DecodeLzss writes: decodedSize, plus a last reference's over-run
};

// Walks one chunk as DecodeLzss does, counting instead of writing.
// chunk, chunkBytes: the chunk and the bytes available from it.
// Returns {4, 0} for an empty chunk (decodedSize 0 or bit 31 set), and {0, 0} when the stream runs
// past chunkBytes before it is complete.
LzssExtent MeasureLzss(const uint8_t* chunk, std::size_t chunkBytes);
