#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/LzssFormat.h"

// Appends the items of an LZSS stream to a chunk, opening a new flag byte (bit 0 first, 1 for a
// literal) for every eighth item, and only when an item follows, so that the stream ends with its
// last item. Shared by the encoders, which differ only in which items they choose.
class LzssItemWriter {
 public:
  explicit LzssItemWriter(std::vector<uint8_t>& chunk) : chunk_(chunk) {}

  void Literal(uint8_t byte) {
    OpenItem(true);
    chunk_.push_back(byte);
  }

  // A reference to ring position ringPosition (0 to 4095) of length 3 to 18: the low eight bits of
  // the position, then its high four bits in the high nibble beside the length minus 3.
  void Reference(std::size_t ringPosition, std::size_t length) {
    OpenItem(false);
    chunk_.push_back(LzssReferenceFirstByte(ringPosition));
    chunk_.push_back(LzssReferenceSecondByte(ringPosition, length));
  }

 private:
  void OpenItem(bool literal) {
    if (itemsInGroup_ == kLzssGroupItems) {
      flagByte_ = chunk_.size();
      chunk_.push_back(0);
      itemsInGroup_ = 0;
    }
    if (literal) chunk_[flagByte_] = static_cast<uint8_t>(chunk_[flagByte_] | 1u << itemsInGroup_);
    ++itemsInGroup_;
  }

  std::vector<uint8_t>& chunk_;
  std::size_t flagByte_ = 0;                    // of the group being filled
  std::size_t itemsInGroup_ = kLzssGroupItems;  // a whole group: the next item opens one
};
