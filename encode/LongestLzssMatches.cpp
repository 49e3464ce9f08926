#include "encode/LongestLzssMatches.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "decode/LzssFormat.h"

// The ring is laid out flat, as in EncodeLzss: a text of 4096 zero bytes, standing for the ring
// positions the chunk has not written yet, then the input. Text position w is ring position
// (w + 0xFEE) mod 4096, and the sources the decoder offers for the input byte at w are the text
// positions w - 4096 to w - 1: a reference from source s of length L is exact when the L bytes at s
// equal the L bytes at w, those past w included.
//
// So the longest match at w is the largest L for which the L bytes at w occur at a position of the
// last 4096, and it is enough to know the newest earlier position of the same L bytes. That is
// worked out for L = 3, 4, ... 18 in turn, one pass over the text each: every position goes into a
// class for its first L bytes, found by the key (its class for L - 1 bytes, its L-th byte), and
// each class knows its newest member. A class whose newest member has left the last 4096 positions
// is dropped, and the next position with those bytes opens a new one: two positions at most 4096
// apart with the same L bytes have every position between them with those bytes at most 4096 from
// the next, so they are always in one class.
//
// Two shortcuts keep the passes quick on pictures, where most positions repeat 18 bytes within the
// ring: a position whose 18 bytes were found at a distance before the passes (the distance of the
// position before, or of a small hash table) joins that position's class in every pass without a
// look-up; and a class of one position for L - 1 bytes stays one for L, so its position is left out
// of the later passes.

namespace {

constexpr uint16_t kNone = 0xFFFF;

// Every text position before this one starts with 18 zero bytes, as it does, and is older: none of
// them is ever the newest source of anything, so the passes start here. Positions are counted
// from it: pass index k is text position kFirstSource + k.
constexpr uint32_t kFirstSource = kLzssRingSize - kLzssMaxMatch;

// For each pass index, a distance (1 to 4096) back to an earlier pass index with the same 18 bytes,
// or 0 where none was found: that of the position before when it still holds, else the newest
// position of a hash of the 18 bytes. Not every such distance is found; those that are are exact.
std::vector<uint16_t> RepeatDistances(const std::vector<uint8_t>& text, std::size_t positions) {
  constexpr unsigned kHashBits = 14;
  std::vector<uint32_t> newest(std::size_t{1} << kHashBits, UINT32_MAX);
  std::vector<uint16_t> distance(positions, 0);
  for (std::size_t k = 0; k < positions; ++k) {
    const uint8_t* here = &text[kFirstSource + k];
    if (k > 0 && distance[k - 1] != 0 && here[17] == here[17 - distance[k - 1]]) {
      distance[k] = distance[k - 1];  // the 17 bytes before were equal already
      continue;
    }
    uint64_t head;
    uint64_t middle;
    std::memcpy(&head, here, 8);
    std::memcpy(&middle, here + 8, 8);
    const uint64_t tail = here[16] | uint64_t{here[17]} << 8;
    const uint64_t hash = (head * 0x9E3779B97F4A7C15u ^ middle) * 0xC2B2AE3D27D4EB4Fu ^ tail;
    uint32_t& slot = newest[(hash * 0x9E3779B97F4A7C15u) >> (64 - kHashBits)];
    if (slot != UINT32_MAX && k - slot <= kLzssRingSize &&
        std::memcmp(here, &text[kFirstSource + slot], kLzssMaxMatch) == 0) {
      distance[k] = static_cast<uint16_t>(k - slot);
    }
    slot = static_cast<uint32_t>(k);
  }
  return distance;
}

// The live classes of one pass. A class is named by a handle, which it keeps while it lives and
// which is then given to new classes: since a class lives until 4096 positions after its newest
// member, two positions at most 4096 apart with the same handle are of the same class, so handles
// serve as the class names in the next pass's keys. Each position's handle is kept for 4096
// positions, and when the position that leaves them was its class's newest member, the class dies.
class PassClasses {
 public:
  explicit PassClasses(std::size_t positions)
      : records_(std::min<std::size_t>(positions, kLzssRingSize) + 1),
        buckets_(std::bit_ceil(2 * records_.size()), kNone),
        shift_(64 - std::countr_zero(buckets_.size())),
        ring_(kLzssRingSize, kNone) {
    unused_.reserve(records_.size());
    for (std::size_t h = records_.size(); h-- > 0;) unused_.push_back(static_cast<uint16_t>(h));
  }

  struct Entered {
    uint16_t handle;    // of the position's class
    uint32_t distance;  // back to the class's newest member before, 1 to 4096; 0 for a new class
    uint32_t first;     // pass index of the class's first member
  };

  // Enters pass index k with its key into the live class of that key, or a new one.
  Entered Enter(std::size_t k, uint32_t key) {
    const std::size_t bucket = Bucket(key);
    const auto index = static_cast<uint32_t>(k);
    for (uint16_t h = buckets_[bucket]; h != kNone; h = records_[h].next) {
      Record& record = records_[h];
      if (record.key == key) {
        const uint32_t distance = index - record.newest;
        record.newest = index;
        return {h, distance, record.first};
      }
    }
    const uint16_t h = unused_.back();
    unused_.pop_back();
    records_[h] = {key, index, index, kNone, buckets_[bucket]};
    if (buckets_[bucket] != kNone) records_[buckets_[bucket]].previous = h;
    buckets_[bucket] = h;
    return {h, 0, index};
  }

  // Enters pass index k into the class of the pass index distance (1 to 4096) before it, which has
  // the same bytes; returns the class's handle and its first member.
  Entered Join(std::size_t k, uint32_t distance) {
    const uint16_t h = ring_[(k - distance) % kLzssRingSize];
    records_[h].newest = static_cast<uint32_t>(k);
    return {h, distance, records_[h].first};
  }

  // Ends pass index k, entered into the class handle (kNone when it was left out): the position
  // 4096 before it leaves the ring, and its class with it if that was the newest member.
  void Close(std::size_t k, uint16_t handle) {
    uint16_t& leaving = ring_[k % kLzssRingSize];
    if (leaving != kNone && k >= kLzssRingSize && records_[leaving].newest == k - kLzssRingSize) {
      Drop(leaving);
    }
    leaving = handle;
  }

 private:
  struct Record {
    uint32_t key;       // (the handle of the previous pass, the next byte), or the first 3 bytes
    uint32_t newest;    // pass index of the newest member
    uint32_t first;     // pass index of the first member
    uint16_t previous;  // the other classes of the bucket, newest first; kNone at either end
    uint16_t next;
  };

  std::size_t Bucket(uint32_t key) const { return (key * 0x9E3779B97F4A7C15u) >> shift_; }

  void Drop(uint16_t h) {
    const Record& record = records_[h];
    if (record.previous != kNone) {
      records_[record.previous].next = record.next;
    } else {
      buckets_[Bucket(record.key)] = record.next;
    }
    if (record.next != kNone) records_[record.next].previous = record.previous;
    unused_.push_back(h);
  }

  std::vector<Record> records_;    // by handle
  std::vector<uint16_t> buckets_;  // the newest class of each bucket, or kNone
  int shift_;                      // of a 64-bit hash down to a bucket
  std::vector<uint16_t> ring_;     // the handle of each of the last 4096 positions, by k mod 4096
  std::vector<uint16_t> unused_;   // handles free to give
};

}  // namespace

LzssMatches LongestLzssMatches(std::span<const uint8_t> bytes) {
  const std::size_t size = bytes.size();
  LzssMatches matches{std::vector<uint8_t>(size, 0), std::vector<uint16_t>(size, 0)};
  if (size == 0) return matches;

  // The text, with 18 bytes after the input so that every position has 18 bytes to compare; a
  // match that runs into them is cut back to the input below.
  std::vector<uint8_t> text(kLzssRingSize + size + kLzssMaxMatch, 0);
  std::copy(bytes.begin(), bytes.end(), text.begin() + kLzssRingSize);
  const std::size_t positions = kLzssRingSize + size - kFirstSource;
  const std::size_t firstInput = kLzssRingSize - kFirstSource;  // the pass index of input byte 0

  const std::vector<uint16_t> repeat = RepeatDistances(text, positions);
  std::vector<uint32_t> sourceOf(size);  // per input byte: pass index of its longest match
  for (std::size_t k = firstInput; k < positions; ++k) {
    if (repeat[k] != 0) {
      matches.length[k - firstInput] = kLzssMaxMatch;
      sourceOf[k - firstInput] = static_cast<uint32_t>(k - repeat[k]);
    }
  }

  std::vector<uint16_t> handleOf(positions);  // per pass index: its class's handle in the pass
  std::vector<uint8_t> shared(positions, 1);  // per pass index: its class has another member
  for (uint32_t length = kLzssMinMatch; length <= kLzssMaxMatch; ++length) {
    PassClasses classes(positions);
    bool anyMatch = false;
    for (std::size_t k = 0; k < positions; ++k) {
      if (shared[k] == 0) {  // alone in its class for length - 1 bytes, so for length too
        classes.Close(k, kNone);
        continue;
      }
      const uint32_t w = static_cast<uint32_t>(kFirstSource + k);
      if (repeat[k] != 0) {
        // Joins without a look-up; its own key and flag are never needed, since it joins in
        // every pass.
        const PassClasses::Entered entered = classes.Join(k, repeat[k]);
        shared[entered.first] = 1;
        classes.Close(k, entered.handle);
        continue;
      }
      const uint32_t key = length == kLzssMinMatch
                               ? uint32_t{text[w]} << 16 | uint32_t{text[w + 1]} << 8 | text[w + 2]
                               : uint32_t{handleOf[k]} << 8 | text[w + length - 1];
      const PassClasses::Entered entered = classes.Enter(k, key);
      if (entered.distance != 0 && k >= firstInput) {
        matches.length[k - firstInput] = static_cast<uint8_t>(length);
        sourceOf[k - firstInput] = static_cast<uint32_t>(k - entered.distance);
        anyMatch = true;
      }
      handleOf[k] = entered.handle;
      shared[k] = entered.distance != 0;
      if (entered.distance != 0) shared[entered.first] = 1;
      classes.Close(k, entered.handle);
    }
    if (!anyMatch) break;  // none of length bytes but the repeats of 18, so none longer either
  }

  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t left = size - i;
    if (matches.length[i] > left) {
      matches.length[i] = left >= kLzssMinMatch ? static_cast<uint8_t>(left) : 0;
    }
    if (matches.length[i] != 0) {
      matches.source[i] = static_cast<uint16_t>(LzssRingPosition(kFirstSource + sourceOf[i]));
    }
  }
  return matches;
}
