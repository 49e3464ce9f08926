// A game file read at positions: every walk of a game file reads its bytes through one. The
// converter's job reads the host's input (ExtractFile); the packer reads the file on disk, the new
// file with its changes put over it, or a file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class GameFileSource {
 public:
  virtual ~GameFileSource() = default;

  // The file's length in bytes.
  virtual uint64_t Size() const = 0;

  // Reads up to count bytes from offset on into destination. Returns how many were delivered:
  // fewer than count at the end of the file or when the system cannot read them, 0 when offset
  // cannot be reached. A source whose reads can fail says why in its own terms.
  virtual std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const = 0;
};

// A game file held in memory; the bytes must outlive the source.
class GameFileInMemory final : public GameFileSource {
 public:
  explicit GameFileInMemory(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override;

 private:
  std::span<const uint8_t> bytes_;
};
