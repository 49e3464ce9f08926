// The LZSS chunk that the game stores its pixels in: a 4-byte little-endian decodedSize, then
// groups of a flag byte and up to eight items, bit 0 of the flag byte describing the first item: 1
// for a literal byte, 0 for a two-byte reference. A reference names an absolute position in a
// 4096-byte ring, its low eight bits in the first byte and its high four in the high nibble of the
// second, and a length of 3 to 18, the low nibble plus 3. The ring starts zero-filled, with its
// write position at 0xFEE. DecodeLzss reads this format, and the encoders (encode/) write it; both
// take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kLzssHeaderBytes = 4;  // decodedSize, in front of the coded stream
constexpr std::size_t kLzssGroupItems = 8;   // items announced by one flag byte
constexpr std::size_t kLzssRingSize = 0x1000;
constexpr std::size_t kLzssRingStart = 0xFEE;  // 4096 - 18: where the chunk's first byte is written
constexpr std::size_t kLzssMinMatch = 3;       // the shortest reference
constexpr std::size_t kLzssMaxMatch = 18;      // the longest reference

// A reference is always copied whole, so a chunk may decode to this many bytes past decodedSize.
constexpr std::size_t kLzssMaxOverrun = kLzssMaxMatch - 1;

// The largest input one chunk can carry: decodedSize is read as a signed 32-bit value, and one with
// bit 31 set stands for an empty chunk.
constexpr std::size_t kLzssMaxChunkBytes = 0x7FFFFFFF;

// The ring position that the chunk's output byte number written (from 0) is stored at.
constexpr std::size_t LzssRingPosition(std::size_t written) {
  return (kLzssRingStart + written) % kLzssRingSize;
}

// The ring position (0 to 4095) that the reference of bytes first, second names.
constexpr std::size_t LzssReferencePosition(std::size_t first, std::size_t second) {
  return first | (second & 0xF0) << 4;
}

// The length (3 to 18) of the reference whose second byte is second.
constexpr std::size_t LzssReferenceLength(std::size_t second) {
  return (second & 0x0F) + kLzssMinMatch;
}

// The two bytes of a reference to ring position (0 to 4095) of length (3 to 18).
constexpr uint8_t LzssReferenceFirstByte(std::size_t position) {
  return static_cast<uint8_t>(position & 0xFF);
}
constexpr uint8_t LzssReferenceSecondByte(std::size_t position, std::size_t length) {
  return static_cast<uint8_t>((position >> 4 & 0xF0) | (length - kLzssMinMatch));
}
