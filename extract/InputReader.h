#pragma once

#include <cstddef>
#include <cstdint>

// Reads count bytes of the input from offset into destination. Returns the bytes delivered: fewer
// than count at the end of the file, and 0 when the offset cannot be reached.
std::size_t ReadInputAt(uint64_t offset, uint8_t* destination, std::size_t count);

// Reads count bytes from the current position, as the first read of a job does.
std::size_t ReadInput(uint8_t* destination, std::size_t count);
