// Stores the unsigned little-endian fields of the game's formats into a file image being built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline void PutLe16(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

inline void PutLe24(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  PutLe16(bytes, at, value);
  bytes.at(at + 2) = static_cast<uint8_t>(value >> 16);
}

inline void PutLe32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  PutLe24(bytes, at, value);
  bytes.at(at + 3) = static_cast<uint8_t>(value >> 24);
}
