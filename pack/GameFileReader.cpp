/*
 * Reads ranges of a game file and searches it for nonzero bytes, going through
 * GameFileReader::Read so that the search holds one block at a time.
 */
#include "pack/GameFileReader.h"

#include <algorithm>
#include <cassert>

void GameFileInMemory::Read(std::size_t offset, std::span<uint8_t> out) const {
  // Subtracting after the first test avoids the overflow that offset + out.size() could have.
  assert(offset <= bytes_.size() && out.size() <= bytes_.size() - offset);
  std::copy_n(bytes_.begin() + static_cast<long>(offset), out.size(), out.begin());
}

std::vector<uint8_t> ReadRange(const GameFileReader& file, std::size_t offset, std::size_t count) {
  const std::size_t size = file.Size();
  // This also keeps size - offset from wrapping below zero.
  if (offset >= size) return {};
  std::vector<uint8_t> bytes(std::min(count, size - offset));
  file.Read(offset, bytes);
  return bytes;
}

std::size_t FirstNonZero(const GameFileReader& file, std::size_t from, std::size_t to) {
  constexpr std::size_t kBlock = 64 * 1024;
  to = std::min(to, file.Size());
  std::vector<uint8_t> block;
  for (std::size_t at = from; at < to; at += kBlock) {
    block.resize(std::min(kBlock, to - at));
    file.Read(at, block);
    const auto found = std::find_if(block.begin(), block.end(), [](uint8_t b) { return b != 0; });
    if (found != block.end()) return at + static_cast<std::size_t>(found - block.begin());
  }
  // If from already lies at or past to, nothing is read and from comes back.
  return std::max(from, to);
}
