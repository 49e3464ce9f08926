// An independent LZSS decoder for the harnesses to compare DecodeLzss against. It follows the
// format word for word, with a real 4096-byte ring (zero-filled, write position 0xFEE, references
// naming absolute ring positions) and byte-by-byte copies, where DecodeLzss works from its own
// output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Fault.h"

struct ReferenceLzss {
  std::vector<uint8_t> out;  // the bytes produced
  Fault stop;                // None, ChunkPastInput or PixelBufferFull, as DecodeLzss reports it
};

// Decodes one chunk of chunkBytes bytes. An item is produced only when all its input bytes lie
// inside the chunk and all its output bytes fit room; otherwise the decode stops before it, with
// ChunkPastInput (checked first) or PixelBufferFull.
ReferenceLzss ReferenceDecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, std::size_t room);

// The walk of a chunk directory at base (baseBytes read) with the reference decoder: the expected
// output, total and fault of DecodeChunks.
ReferenceLzss ReferenceDecodeChunks(const uint8_t* base, std::size_t baseBytes, std::size_t room);
