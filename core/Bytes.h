// Little-endian fields: those of the game's formats, and of the BMP files written and read. Every
// multi-byte field is unsigned and stored lowest byte first. Callers have checked that the bytes
// lie inside what was read, or inside what is being written.
#pragma once

#include <cstdint>

inline uint32_t ReadLe16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

inline uint32_t ReadLe24(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The low 16, 24 or 32 bits of value into 2, 3 or 4 bytes from p on; the bits above them are
// dropped.
inline void WriteLe16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLe24(uint8_t* p, uint32_t value) {
  WriteLe16(p, value);
  p[2] = static_cast<uint8_t>(value >> 16);
}

inline void WriteLe32(uint8_t* p, uint32_t value) {
  WriteLe24(p, value);
  p[3] = static_cast<uint8_t>(value >> 24);
}
