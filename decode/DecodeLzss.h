#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/DecodeResult.h"

// Expands one LZSS chunk (decode/LzssFormat.h): a 4-byte little-endian decodedSize, then groups of
// a flag byte and eight items (bit 1: a literal byte; bit 0: two bytes naming an absolute position
// p in a 4096-byte ring and a length n of 3 to 18). The ring starts zero-filled with its write
// position at 0xFEE, so a reference may read zeros or repeat the bytes it has just produced.
//
// chunk, chunkBytes: the chunk and how many of its bytes were read; no byte past them is read.
// out, outRoom: the destination and its room; no byte past it is written.
// Returns the bytes written: 0 for a chunk whose decodedSize is 0 or has bit 31 set, else at least
// decodedSize and at most decodedSize + 17 (the last reference is always copied whole), and the
// chunk's stored bytes that were read: its decodedSize and coded stream (4 for an empty chunk),
// which is the chunk's stored length when it decoded without a fault. Faults: ChunkPastInput when
// the stream ends before decodedSize, PixelBufferFull when out has no room.
LzssResult DecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out,
                      std::size_t outRoom);
