#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Fault.h"

// What a decoding step produced: a count (bytes written, or rows for AssembleTiles) and, when it
// could not finish, why. On a fault the count tells how far it got and the output is not to be
// used.
struct DecodeResult {
  int32_t count;
  Fault fault;
};

// What DecodeLzss produced, and how many bytes of the chunk it read to produce it.
struct LzssResult : DecodeResult {
  std::size_t consumed;
};
