// What DecodeLzss and DecodeChunks must produce, worked out with the plain ring-buffer decoder of
// tests/support (a real 4096-byte ring and byte-by-byte copies, where DecodeLzss works from its
// own output), as values that the harnesses compare with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Fault.h"

struct ExpectedLzss {
  std::vector<uint8_t> out;  // the bytes produced
  Fault stop;                // None, or the fault at which the decode stopped
};

// One chunk of chunkBytes bytes decoded into room bytes.
ExpectedLzss ExpectedChunk(const uint8_t* chunk, std::size_t chunkBytes, std::size_t room);

// The walk of a chunk directory at base (baseBytes read): the output, total and fault that
// DecodeChunks must give.
ExpectedLzss ExpectedChunkList(const uint8_t* base, std::size_t baseBytes, std::size_t room);
