// A game file with changes put over its bytes: what packing writes, readable as the new file will
// read, while the game file itself is never changed and never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "extract/GameFileSource.h"

// Bytes to put over the game file's bytes from offset on.
struct FileChange {
  std::size_t offset;
  std::vector<uint8_t> bytes;
};

class ChangedGameFile final : public GameFileSource {
 public:
  // original must outlive this file; changes are put over it in order.
  explicit ChangedGameFile(const GameFileSource& original, std::vector<FileChange> changes = {});

  uint64_t Size() const override { return original_.Size(); }
  // The original's bytes with the changes over them; as many are delivered as the original gives.
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override;

  // Puts bytes over the file from offset on; they lie inside the file.
  void Write(std::size_t offset, std::span<const uint8_t> bytes);
  // Sets count bytes from offset on to zero.
  void Zero(std::size_t offset, std::size_t count);

  // Whether a change lies over any of the bytes [offset, offset + count).
  bool Changed(std::size_t offset, std::size_t count) const;

  // The changes so far, in file order, none overlapping or touching another.
  std::vector<FileChange> Changes() const;

 private:
  const GameFileSource& original_;
  std::map<std::size_t, std::vector<uint8_t>> changes_;  // by offset; none overlap or touch
};

// The game file held in memory with changes put over it: the new file whole, for tests and fuzz
// harnesses.
std::vector<uint8_t> ApplyChanges(std::span<const uint8_t> file,
                                  const std::vector<FileChange>& changes);
