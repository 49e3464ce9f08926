// FNV-1a, 64 bits: the hash the manifest gives for a picture's indexes, palette and colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class Fnv1a {
 public:
  void Add(uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3u; }

  // The hash as 16 lower-case hexadecimal digits.
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  uint64_t hash_ = 0xCBF29CE484222325u;
};
