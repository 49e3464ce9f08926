// Stores the unsigned little-endian fields of the game's formats (core/Bytes.h) into a file image
// being built, each at a position checked against the image: a field past its end is a fault of the
// generator, thrown as std::out_of_range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/Bytes.h"

// The width bytes of bytes from at on.
inline uint8_t* FieldOf(std::vector<uint8_t>& bytes, std::size_t at, std::size_t width) {
  if (at > bytes.size() || bytes.size() - at < width) {
    throw std::out_of_range("a field past the end of the file image");
  }
  return bytes.data() + at;
}

inline void PutLe16(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  WriteLe16(FieldOf(bytes, at, 2), value);
}

inline void PutLe24(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  WriteLe24(FieldOf(bytes, at, 3), value);
}

inline void PutLe32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  WriteLe32(FieldOf(bytes, at, 4), value);
}
