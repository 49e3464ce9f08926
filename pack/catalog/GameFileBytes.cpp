/*
 * Reads clamped ranges of a file into memory and searches for the first nonzero byte block by
 * block, so at most 64 KiB is held during a search.
 */
#include "pack/catalog/GameFileBytes.h"

#include <algorithm>

std::vector<uint8_t> ReadRange(const GameFileSource& file, uint64_t offset, std::size_t count) {
  const uint64_t size = file.Size();
  // Returning here also keeps size - offset below from wrapping around.
  if (offset >= size) return {};
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::min<uint64_t>(count, size - offset)), 0);
  file.ReadAt(offset, bytes.data(), bytes.size());
  return bytes;
}

std::size_t FirstNonZero(const GameFileSource& file, std::size_t from, std::size_t to) {
  constexpr std::size_t kBlock = 64 * 1024;
  to = static_cast<std::size_t>(std::min<uint64_t>(to, file.Size()));
  std::vector<uint8_t> block;
  for (std::size_t at = from; at < to; at += kBlock) {
    block = ReadRange(file, at, std::min(kBlock, to - at));
    const auto found = std::find_if(block.begin(), block.end(), [](uint8_t b) { return b != 0; });
    if (found != block.end()) return at + static_cast<std::size_t>(found - block.begin());
  }
  // When from already lies past the clamped to, from itself is returned.
  return std::max(from, to);
}
