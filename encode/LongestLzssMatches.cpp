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
// from the next, so they are always in one class. A class of one position for L - 1 bytes stays
// one for L, so its position is left out of the later passes.

namespace {

constexpr uint32_t kRingSize = 0x1000;
constexpr uint32_t kRingStart = 0xFEE;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 18;

// Every text position before this one starts with 18 zero bytes, as it does, and is older: none of
// them is ever the newest source of anything, so the passes start here.
constexpr uint32_t kFirstSource = kRingSize - kMaxMatch;

// The live classes of one pass: at most one for each of the last 4096 positions, the class whose
// newest member it is, so each class is kept in the slot of its newest position (modulo 4096) and
// moves when a newer member comes. A hash of the key leads to the slots, each chain holding only
// live classes.
class LiveClasses {
 public:
  // For a pass over positions text positions.
  explicit LiveClasses(std::size_t positions)
      : slots_(std::min<std::size_t>(positions, kRingSize)),
        heads_(std::bit_ceil(2 * slots_.size()), kNone),
        shift_(64 - std::countr_zero(heads_.size())) {
    for (Slot& slot : slots_) slot.key = kEmpty;
  }

  // What Enter says of the position's class.
  struct Found {
    uint32_t distance;  // back to the class's previous newest member, 1 to 4096; 0 for a new class
    uint32_t label;     // the class's name: the position that opened it
  };

  // Enters the position k of the pass (text position kFirstSource + k) with its key: into the
  // class of that key if it is live, else into a new class named label. guess: a distance back
  // (0 for none) at which the class's newest member is likely to lie; in repeated bytes, the
  // distance of the match before.
  Found Enter(std::size_t k, uint64_t key, uint32_t label, uint32_t guess) {
    const auto here = static_cast<uint16_t>(k % kRingSize);
    uint16_t at = kNone;
    if (guess != 0 && guess <= k && slots_[(k - guess) % kRingSize].key == key) {
      at = static_cast<uint16_t>((k - guess) % kRingSize);
    } else {
      for (uint16_t s = heads_[Bucket(key)]; s != kNone; s = slots_[s].next) {
        if (slots_[s].key == key) {
          at = s;
          break;
        }
      }
    }
    if (at == kNone) {
      Leave(k);
      const std::size_t bucket = Bucket(key);
      slots_[here] = {key, label, kNone, heads_[bucket]};
      if (heads_[bucket] != kNone) slots_[heads_[bucket]].previous = here;
      heads_[bucket] = here;
      return {0, label};
    }
    const uint32_t back = (uint32_t{here} - at) % kRingSize;
    const Found found{back == 0 ? kRingSize : back, slots_[at].label};
    if (at != here) {
      Leave(k);
      Move(at, here);
    }
    return found;
  }

  // Position k is not entered: the class whose newest member lies 4096 before it leaves the ring.
  void Leave(std::size_t k) {
    const std::size_t here = k % kRingSize;
    if (slots_[here].key != kEmpty) Unlink(here);
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  static constexpr uint16_t kNone = 0xFFFF;

  struct Slot {
    uint64_t key;       // of the class whose newest member this position is; kEmpty when none
    uint32_t label;     // the class's name
    uint16_t previous;  // the slots of the other classes in the bucket's chain, or kNone
    uint16_t next;
  };

  std::size_t Bucket(uint64_t key) const { return (key * 0x9E3779B97F4A7C15u) >> shift_; }

  // Moves the class in slot from to the empty slot to, in its place in its bucket's chain.
  void Move(std::size_t from, std::size_t to) {
    const Slot slot = slots_[from];
    slots_[from].key = kEmpty;
    slots_[to] = slot;
    const auto moved = static_cast<uint16_t>(to);
    if (slot.previous != kNone) {
      slots_[slot.previous].next = moved;
    } else {
      heads_[Bucket(slot.key)] = moved;
    }
    if (slot.next != kNone) slots_[slot.next].previous = moved;
  }

  void Unlink(std::size_t s) {
    Slot& slot = slots_[s];
    if (slot.previous != kNone) {
      slots_[slot.previous].next = slot.next;
    } else {
      heads_[Bucket(slot.key)] = slot.next;
    }
    if (slot.next != kNone) slots_[slot.next].previous = slot.previous;
    slot.key = kEmpty;
  }

  std::vector<Slot> slots_;
  std::vector<uint16_t> heads_;  // per bucket: the slot of its newest class, or kNone
  int shift_;                    // of a 64-bit hash down to a bucket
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
  const std::size_t firstInput = kRingSize - kFirstSource;  // the pass index of input byte 0

  std::vector<uint32_t> classOf(positions);  // per position of the pass: its class's label
  std::vector<uint8_t> joined(positions);    // per position: its class has a later member
  std::vector<uint32_t> sourceOf(size);      // per input byte: text position of its longest match
  for (uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    LiveClasses live(positions);
    bool anyMatch = false;
    uint32_t lastDistance = 0;
    for (std::size_t k = 0; k < positions; ++k) {
      const auto w = static_cast<uint32_t>(kFirstSource + k);
      if (length > kMinMatch && classOf[k] == w && joined[k] == 0) {
        live.Leave(k);
        continue;
      }
      joined[k] = 0;
      const uint64_t key = length == kMinMatch
                               ? uint64_t{text[w]} << 16 | uint64_t{text[w + 1]} << 8 | text[w + 2]
                               : uint64_t{classOf[k]} << 8 | text[w + length - 1];
      const LiveClasses::Found found = live.Enter(k, key, w, lastDistance);
      classOf[k] = found.label;
      if (found.distance == 0) continue;
      lastDistance = found.distance;
      joined[found.label - kFirstSource] = 1;
      if (k >= firstInput) {
        matches.length[k - firstInput] = static_cast<uint8_t>(length);
        sourceOf[k - firstInput] = w - found.distance;
        anyMatch = true;
      }
    }
    if (!anyMatch) break;  // no L bytes repeat within the ring, so no longer ones do
  }

  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t left = size - i;
    if (matches.length[i] > left) {
      matches.length[i] = left >= kMinMatch ? static_cast<uint8_t>(left) : 0;
    }
    if (matches.length[i] != 0) {
      matches.source[i] = static_cast<uint16_t>((sourceOf[i] + kRingStart) % kRingSize);
    }
  }
  return matches;
}
