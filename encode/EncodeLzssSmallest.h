#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "encode/EncodeLzss.h"

// Compresses bytes into one complete LZSS chunk, exactly as EncodeLzss does (the same format, the
// same decodedSize, no reference past it, no flag byte after the last item), but into the fewest
// bytes the format allows: for putting a picture back where its room is short.
//
// Every match the decoder's ring offers is considered (the zero-filled ring positions not yet
// written, and sources that reach the write position and so repeat what they write), and the parse
// is chosen by dynamic programming on the exact size: a literal costs 1 byte, a reference 2, and
// every eighth item from the first opens a flag byte. So the chunk is never longer than
// EncodeLzss's. Time and memory grow linearly with the input: about 35 ms and 4 MB of working
// memory for a picture of 286,720 bytes, 15 to 20 times EncodeLzss's time.
//
// bytes: the decoded contents of the chunk; empty gives the 4-byte empty chunk (decodedSize 0).
// Returns the chunk. Throws std::length_error when bytes holds more than kLzssMaxChunkBytes.
std::vector<uint8_t> EncodeLzssSmallest(std::span<const uint8_t> bytes);
