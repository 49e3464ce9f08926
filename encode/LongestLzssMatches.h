#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The longest reference the decoder's ring offers at every position of a chunk, found exactly: the
// smallest parse (EncodeLzssSmallest) needs every match, where a hash chain with a limit, as
// EncodeLzss searches, would miss some.
struct LzssMatches {
  std::vector<uint8_t> length;   // per input byte: 0 when no match of 3, else 3 to 18, never
                                 // past the end of the input
  std::vector<uint16_t> source;  // per input byte with a match: the ring position (0 to 4095) it
                                 // copies from
};

// Finds, for every input position i, the largest L (3 to 18, and at most size - i) for which the
// decoder's ring holds the next L bytes at some ring position: among the 4096 bytes before i,
// where the bytes before the chunk's start are the ring's zero fill, and including sources that
// reach i itself, since the decoder copies byte by byte and so repeats what it has just written.
// Every shorter length 3 to L is then a match from the same source too.
//
// Time and memory grow linearly with the input: at most 16 table look-ups and about 13 bytes of
// working memory per input byte.
LzssMatches LongestLzssMatches(std::span<const uint8_t> bytes);
