/*
 * Clamps each request to the file's size, then fills a zeroed buffer.
 */
#include "pack/catalog/GameFileBytes.h"

#include <algorithm>

std::vector<uint8_t> ReadRange(const GameFileSource& file, uint64_t offset, std::size_t count) {
  const uint64_t size = file.Size();
  if (offset >= size) return {};
  // The check above keeps size - offset from wrapping.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::min<uint64_t>(count, size - offset)), 0);
  file.ReadAt(offset, bytes.data(), bytes.size());
  return bytes;
}
