#include "encode/LongestLzssMatches.h"

#include <algorithm>
#include <bit>
#include <cstddef>

// The ring is laid out flat, as in EncodeLzss: a text of 4096 zero bytes, standing for the ring
// positions the chunk has not written yet, then the input. Text position w is ring position
// (w + 0xFEE) mod 4096, and the sources the decoder offers for the input byte at w are the text
// positions w - 4096 to w - 1: a reference from source s of length L is exact when the L bytes at s
// equal the L bytes at w, those past w included.
//
// So the longest match at w is the largest L for which the L bytes at w occur at a position of the
// last 4096, and it is enough to know the newest earlier position of the same L bytes. That is
// worked out for L = 3, 4, ... 18 in turn, one pass over the text each: every position gets a class
// for its first L bytes, the pair (its class for L - 1 bytes, its L-th byte) for L > 3, and a table
// holds each class's newest position. A class whose newest position has left the last 4096 is
// forgotten, and the next position with those bytes starts a new one: two positions less than 4096
// apart with the same L bytes have every position between them with those bytes less than 4096
// from the next, so they are always in one class, and the table stays small.

namespace {

constexpr uint32_t kRingSize = 0x1000;
constexpr uint32_t kRingStart = 0xFEE;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 18;

// Every text position before this one starts with 18 zero bytes, as it does, and is older: none of
// them is ever the newest source of anything, so the passes start here.
constexpr uint32_t kFirstSource = kRingSize - kMaxMatch;

// How many positions a pass takes between two clear-outs of the forgotten classes. The table then
// never holds more than 4096 live classes and this many new ones.
constexpr uint32_t kForgetInterval = 3 * kRingSize;

// The classes of one pass, by key, with their newest position: open addressing, linear probing.
class NewestOfClass {
 public:
  struct Slot {
    uint64_t key;     // the class's key; kEmpty for an unused slot
    uint32_t newest;  // text position of the class's newest member
    uint32_t label;   // the class's name in the keys of the next pass: its oldest member
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  explicit NewestOfClass(std::size_t positions)
      : slots_(std::bit_ceil(2 * std::min<std::size_t>(positions, kRingSize + kForgetInterval))),
        mask_(slots_.size() - 1) {}

  void Clear() { std::fill(slots_.begin(), slots_.end(), Slot{kEmpty, 0, 0}); }

  // The slot holding key, or the empty slot where it belongs.
  Slot& Find(uint64_t key) {
    std::size_t index = (key * 0x9E3779B97F4A7C15u) >> 40 & mask_;
    while (slots_[index].key != key && slots_[index].key != kEmpty) index = (index + 1) & mask_;
    return slots_[index];
  }

  // Drops the classes whose newest member is older than oldest.
  void ForgetOlderThan(uint32_t oldest) {
    kept_.clear();
    for (const Slot& slot : slots_) {
      if (slot.key != kEmpty && slot.newest >= oldest) kept_.push_back(slot);
    }
    Clear();
    for (const Slot& slot : kept_) Find(slot.key) = slot;
  }

 private:
  std::vector<Slot> slots_;
  std::size_t mask_;
  std::vector<Slot> kept_;  // scratch of ForgetOlderThan
};

}  // namespace

LzssMatches LongestLzssMatches(std::span<const uint8_t> bytes) {
  const std::size_t size = bytes.size();
  LzssMatches matches{std::vector<uint8_t>(size, 0), std::vector<uint16_t>(size, 0)};
  if (size == 0) return matches;

  // The text, with 18 bytes after the input so that every position has 18 bytes to compare; a
  // match that runs into them is cut back to the input below.
  std::vector<uint8_t> text(kRingSize + size + kMaxMatch, 0);
  std::copy(bytes.begin(), bytes.end(), text.begin() + kRingSize);
  const std::size_t positions = kRingSize + size - kFirstSource;

  std::vector<uint32_t> classOf(positions);  // per position from kFirstSource: its label
  std::vector<uint32_t> newestSource(size);  // per input byte: text position of the longest match
  NewestOfClass table(positions);
  for (uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    table.Clear();
    bool anyMatch = false;
    for (std::size_t k = 0; k < positions; ++k) {
      const auto w = static_cast<uint32_t>(kFirstSource + k);
      const uint64_t key = length == kMinMatch
                               ? uint64_t{text[w]} << 16 | uint64_t{text[w + 1]} << 8 | text[w + 2]
                               : uint64_t{classOf[k]} << 8 | text[w + length - 1];
      NewestOfClass::Slot& slot = table.Find(key);
      if (slot.key == key && w - slot.newest <= kRingSize) {
        if (w >= kRingSize) {
          matches.length[w - kRingSize] = static_cast<uint8_t>(length);
          newestSource[w - kRingSize] = slot.newest;
          anyMatch = true;
        }
      } else {
        slot.key = key;
        slot.label = w;
      }
      slot.newest = w;
      classOf[k] = slot.label;
      if ((k + 1) % kForgetInterval == 0) table.ForgetOlderThan(w + 1 - kRingSize);
    }
    if (!anyMatch) break;  // no L bytes repeat within the ring, so no longer ones do
  }

  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t left = size - i;
    if (matches.length[i] > left)
      matches.length[i] = left >= kMinMatch ? static_cast<uint8_t>(left) : 0;
    if (matches.length[i] != 0) {
      matches.source[i] = static_cast<uint16_t>((newestSource[i] + kRingStart) % kRingSize);
    }
  }
  return matches;
}
