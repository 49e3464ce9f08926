/*
 * Builds the expected results by running the reference decoder on one chunk, or on each chunk a
 * directory lists until one faults.
 */
#include "fuzz/ExpectedLzss.h"

#include <memory>

#include "core/Bytes.h"
#include "tests/support/ReferenceDecodeLzss.h"

ExpectedLzss ExpectedChunk(const uint8_t* chunk, std::size_t chunkBytes, std::size_t room) {
  // Uninitialised room: the decoder writes what it produces, and only that is kept.
  const std::unique_ptr<uint8_t[]> out(new uint8_t[room + 1]);
  const DecodeResult decoded = ReferenceDecodeLzss(chunk, chunkBytes, out.get(), room);
  return {std::vector<uint8_t>(out.get(), out.get() + decoded.count), decoded.fault};
}

ExpectedLzss ExpectedChunkList(const uint8_t* base, std::size_t baseBytes, std::size_t room) {
  ExpectedLzss walk{{}, Fault::None};
  // The length test must come first, as it guards the read of the count; 3 entries need 4 + 12 =
  // 16 bytes.
  if (baseBytes < 4 || 4 + 4 * std::size_t{ReadLe16(base)} > baseBytes) {
    walk.stop = Fault::DirectoryPastData;
    return walk;
  }
  const std::size_t chunkCount = ReadLe16(base);
  for (std::size_t i = 0; i < chunkCount; ++i) {
    const std::size_t offset = ReadLe24(base + 4 + 4 * i);
    if (offset >= baseBytes) {
      walk.stop = Fault::ChunkOffsetOutside;
      return walk;
    }
    // A chunk may read up to the end of the data, but gets only the room that earlier chunks left.
    const ExpectedLzss chunk =
        ExpectedChunk(base + offset, baseBytes - offset, room - walk.out.size());
    // Appended before the fault test, so a failing chunk's partial output still counts.
    walk.out.insert(walk.out.end(), chunk.out.begin(), chunk.out.end());
    if (chunk.stop != Fault::None) {
      walk.stop = chunk.stop;
      return walk;
    }
  }
  return walk;
}
