#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/LzssFormat.h"

// Compresses bytes into one complete LZSS chunk, the form the game stores its pixels in and that
// DecodeLzss expands: a 4-byte little-endian decodedSize (the number of input bytes), then groups
// of a flag byte (bit 0 first, 1 for a literal) and up to eight items, each a literal byte or a
// reference of two bytes naming an absolute position in a 4096-byte ring and a length of 3 to 18.
//
// The encoder models the decoder's ring exactly: it starts zero-filled with its write position at
// 0xFEE, so a run of zeros at the start of a chunk is coded as references to ring positions not yet
// written; a reference may reach the write position and so repeat what it writes, which codes a run
// of any byte in a few items. Matches are found with hash chains over the whole window, with one
// step of lazy evaluation. No reference is longer than the bytes still to come, so the decoder's
// count comes out at exactly decodedSize, never past it, and no flag byte follows the last item.
//
// bytes: the decoded contents of the chunk; empty gives the 4-byte empty chunk (decodedSize 0).
// Returns the chunk, at most 4 + n + ceil(n / 8) bytes for n input bytes (all literals).
// Throws std::length_error when bytes holds more than kLzssMaxChunkBytes.
std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> bytes);
