// Read access to a game file a range at a time, so that the packer holds what it walks, not the
// whole file: the command-line tool reads the file on disk through it, the tests and fuzz harnesses
// a file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class GameFileReader {
 public:
  virtual ~GameFileReader() = default;

  // The file's length in bytes.
  virtual std::size_t Size() const = 0;

  // Copies the file bytes [offset, offset + out.size()), which lie inside the file, into out.
  // Throws GameFileReadError when the system cannot read them.
  virtual void Read(std::size_t offset, std::span<uint8_t> out) const = 0;
};

// A read of the game file that failed; what() says why.
class GameFileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A game file held in memory; the bytes must outlive the reader.
class GameFileInMemory final : public GameFileReader {
 public:
  explicit GameFileInMemory(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Size() const override { return bytes_.size(); }
  void Read(std::size_t offset, std::span<uint8_t> out) const override;

 private:
  std::span<const uint8_t> bytes_;
};

// The bytes [offset, offset + count) of file, cut short at its end.
std::vector<uint8_t> ReadRange(const GameFileReader& file, std::size_t offset, std::size_t count);

// The first byte at or after from, and before to, that is not zero; to (at most the file's size)
// when there is none.
std::size_t FirstNonZero(const GameFileReader& file, std::size_t from, std::size_t to);
