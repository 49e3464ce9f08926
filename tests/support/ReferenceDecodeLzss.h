#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/DecodeResult.h"

// The LZSS decoder written the plain way, as the format is described: a real 4096-byte ring,
// zero-filled, written from 0xFEE on, and every byte of a reference read from the ring and stored
// back into it one at a time. It is the yardstick for DecodeLzss, which gets the same bytes without
// a ring: the benchmarks measure both, and the perf tests check that they agree on every stream.
//
// Same contract as DecodeLzss, guards included: no byte past chunkBytes is read, none past outRoom
// is written, and a stream that ends early or a destination that is full gives the same count and
// fault at the same item.
DecodeResult ReferenceDecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out,
                                 std::size_t outRoom);
