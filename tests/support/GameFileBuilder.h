// Small builders for the game's formats, so that each test states only the bytes it is about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A little-endian field (core/Bytes.h) at offset at, growing bytes as needed.
void PutLe16(Bytes& bytes, std::size_t at, uint32_t value);
void PutLe24(Bytes& bytes, std::size_t at, uint32_t value);
void PutLe32(Bytes& bytes, std::size_t at, uint32_t value);

// Writes part into bytes at offset, growing bytes as needed.
void PutBytes(Bytes& bytes, std::size_t at, const Bytes& part);

// An LZSS chunk that stores decoded as literals only (flag bytes 0xFF).
Bytes LiteralChunk(const Bytes& decoded);

// An LZSS chunk that decodes to size copies of value: one literal, then references that repeat the
// byte just written (and literals for a remainder shorter than 3). About 1/9 of size long.
Bytes RunChunk(uint8_t value, std::size_t size);

// An LZSS chunk of the given decodedSize and coded stream, as written by hand in a test.
Bytes HandChunk(uint32_t decodedSize, const Bytes& stream);

// A chunk directory with its chunks laid out after it, in order; offsets count from its first byte.
// With endEntry, a last entry gives the offset at which the chunk data end (BU.BIN and FC.BIN).
Bytes ChunkList(const std::vector<Bytes>& chunks, bool endEntry);

// A 256-entry stored colour table (red, green, blue, alpha 0-128, swizzled order) in which the
// entry that decodes to palette entry i has red i, green 255 - i, blue (7 i) mod 256 and the stored
// alpha given for i (0x80: opaque).
Bytes StoredPalette256(uint8_t storedAlpha = 0x80);

// An image package: colour table, layout header (1024 bytes, zero unless given) and chunk list.
Bytes ImagePackage(const Bytes& palette, const Bytes& layout, const Bytes& chunkList);

// A sprite layout header (1024 bytes): tile size, sheet stride, plain strips and placements given
// as (xFixed, yFixed) pairs.
struct SpriteLayout {
  uint32_t tileWidth, tileHeight, stride, plainStrips;
  std::vector<std::pair<uint32_t, uint32_t>> placements;
};
Bytes SpriteLayoutHeader(const SpriteLayout& layout);

// The picture bytes 0, 1, 2, ... (mod 251, so rows do not repeat in step with widths).
Bytes CountingPixels(std::size_t count, uint8_t start = 0);
