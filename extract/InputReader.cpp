#include "extract/InputReader.h"

#include "core/Host.h"

std::size_t ReadInput(uint8_t* destination, std::size_t count) {
  std::size_t delivered = 0;
  // A host may deliver a large read in parts; only a read that delivers nothing ends it.
  while (delivered < count) {
    const std::size_t part = HostInputRead(destination + delivered, count - delivered);
    if (part == 0) break;
    delivered += part;
  }
  return delivered;
}

std::size_t ReadInputAt(uint64_t offset, uint8_t* destination, std::size_t count) {
  if (HostInputSeek(offset) != 0) return 0;
  return ReadInput(destination, count);
}
