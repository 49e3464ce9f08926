#include "encode/EncodeLzss.h"

#include <algorithm>
#include <stdexcept>

#include "core/Bytes.h"
#include "encode/LzssItemWriter.h"

namespace {

constexpr unsigned kHashBits = 15;
// How many earlier positions of the same hash are tried per search: enough to find the long matches
// of drawn pictures, few enough that a picture of many similar rows stays quick.
constexpr int kChainLimit = 128;
constexpr int32_t kNoPosition = -1;

// A match for the position being coded: its length and the window position it copies from.
struct Match {
  std::size_t length;
  std::size_t source;
};

// Finds matches in a window that is the decoder's ring laid out flat: 4096 zero bytes, standing for
// the ring positions that the chunk has not written yet, followed by the input. Window position w
// is ring position (w + 0xFEE) mod 4096, LzssRingPosition(w), since the zero bytes are one whole
// ring; so every earlier window position within 4096 bytes is a byte that the decoder's ring holds
// when it reaches the current one.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> bytes)
      : window_(kLzssRingSize + bytes.size()),
        head_(std::size_t{1} << kHashBits, kNoPosition),
        previous_(window_.size(), kNoPosition) {
    std::copy(bytes.begin(), bytes.end(), window_.begin() + kLzssRingSize);
    for (std::size_t w = 0; w < kLzssRingSize; ++w) Insert(w);
  }

  uint8_t At(std::size_t w) const { return window_[w]; }

  // Makes window position w a candidate source for the positions after it.
  void Insert(std::size_t w) {
    if (w + kLzssMinMatch > window_.size()) return;
    const std::size_t hash = Hash(w);
    previous_[w] = head_[hash];
    head_[hash] = static_cast<int32_t>(w);
  }

  // The longest match for window position w of at most maxLength bytes, among the inserted
  // positions at most 4096 bytes back. The match may run on into w itself: the decoder copies byte
  // by byte, so an overlapping source repeats the bytes just written. Length 0 when none has 3.
  Match Find(std::size_t w, std::size_t maxLength) const {
    Match best{0, 0};
    if (maxLength < kLzssMinMatch) return best;
    int steps = 0;
    for (int32_t candidate = head_[Hash(w)]; candidate != kNoPosition && steps < kChainLimit;
         candidate = previous_[static_cast<std::size_t>(candidate)], ++steps) {
      const auto source = static_cast<std::size_t>(candidate);
      if (w - source > kLzssRingSize) break;  // chains run from the newest position back
      if (window_[source + best.length] != window_[w + best.length]) continue;
      std::size_t length = 0;
      while (length < maxLength && window_[source + length] == window_[w + length]) ++length;
      if (length > best.length) {
        best = {length, source};
        if (length == maxLength) break;
      }
    }
    if (best.length < kLzssMinMatch) best.length = 0;
    return best;
  }

 private:
  std::size_t Hash(std::size_t w) const {
    const uint32_t key =
        uint32_t{window_[w]} << 16 | uint32_t{window_[w + 1]} << 8 | window_[w + 2];
    return (key * 2654435761u) >> (32 - kHashBits);
  }

  std::vector<uint8_t> window_;
  std::vector<int32_t> head_;      // newest position of each hash
  std::vector<int32_t> previous_;  // the next older position of the same hash
};

}  // namespace

std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> bytes) {
  if (bytes.size() > kLzssMaxChunkBytes) {
    throw std::length_error("EncodeLzss: more bytes than one chunk can carry");
  }
  const std::size_t size = bytes.size();
  std::vector<uint8_t> chunk;
  chunk.reserve(kLzssHeaderBytes + size + (size + 7) / 8);
  chunk.resize(kLzssHeaderBytes);
  WriteLe32(chunk.data(), static_cast<uint32_t>(size));
  if (size == 0) return chunk;

  MatchFinder finder(bytes);
  LzssItemWriter items(chunk);
  const std::size_t end = kLzssRingSize + size;
  const auto longest = [end](std::size_t w) { return std::min(kLzssMaxMatch, end - w); };

  // Greedy with one step of lazy evaluation: a match is put off by one literal when the next
  // position has a longer one.
  std::size_t w = kLzssRingSize;
  Match current = finder.Find(w, longest(w));
  while (w < end) {
    if (current.length == 0) {
      items.Literal(finder.At(w));
      finder.Insert(w);
      if (++w < end) current = finder.Find(w, longest(w));
      continue;
    }
    finder.Insert(w);
    if (current.length < kLzssMaxMatch && w + 1 < end) {
      const Match next = finder.Find(w + 1, longest(w + 1));
      if (next.length > current.length) {
        items.Literal(finder.At(w));
        ++w;
        current = next;
        continue;
      }
    }
    items.Reference(LzssRingPosition(current.source), current.length);
    for (std::size_t k = 1; k < current.length; ++k) finder.Insert(w + k);
    w += current.length;
    if (w < end) current = finder.Find(w, longest(w));
  }
  return chunk;
}
