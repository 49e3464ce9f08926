#include "encode/EncodeLzssSmallest.h"

#include <array>
#include <stdexcept>

#include "encode/LongestLzssMatches.h"
#include "encode/LzssItemWriter.h"

namespace {

constexpr std::size_t kMinMatch = 3;

// The cost of the rest of the chunk from one position, for each count of items before it modulo
// 8: whether the next item opens a flag byte depends on that count alone.
using Costs = std::array<uint32_t, 8>;

// Rows of Costs kept for the positions a reference can reach, a power of two above 18.
constexpr std::size_t kCostRows = 32;

// The items of the smallest parse, in order, by their lengths: 1 for a literal, 3 to 18 for a
// reference. longest holds the longest match at each position; every shorter one of 3 or more is
// a match too, so the lengths from 3 to the longest are the references there are.
//
// Works back from the end: cost[i][m] is the fewest bytes that code the input from position i on
// when m items (modulo 8) come before it, so an item there costs its bytes plus a flag byte when
// m is 0; cost[size][m] is 0, since no flag byte follows the last item.
std::vector<uint8_t> SmallestParse(const std::vector<uint8_t>& longest) {
  const std::size_t size = longest.size();
  // choice[8 * i + m]: the length of the item that starts the best coding of cost[i][m].
  std::vector<uint8_t> choice(8 * size);
  std::array<Costs, kCostRows> rows{};  // cost[i] in rows[i % kCostRows]; cost[size] is zero
  constexpr uint32_t kNoReference = UINT32_MAX - 2;
  for (std::size_t i = size; i-- > 0;) {
    // The cheapest rest after a reference, for each count of items after it: the longest
    // reference of the cheapest kept, since it leaves the decoder fewer items to read.
    Costs afterReference;
    afterReference.fill(kNoReference);
    std::array<uint8_t, 8> referenceLength{};
    for (std::size_t length = longest[i]; length >= kMinMatch; --length) {
      const Costs& after = rows[(i + length) % kCostRows];
      for (std::size_t m = 0; m < 8; ++m) {
        if (after[m] < afterReference[m]) {
          afterReference[m] = after[m];
          referenceLength[m] = static_cast<uint8_t>(length);
        }
      }
    }
    const Costs& afterLiteral = rows[(i + 1) % kCostRows];
    Costs& cost = rows[i % kCostRows];
    for (std::size_t m = 0; m < 8; ++m) {
      const std::size_t next = (m + 1) % 8;
      const uint32_t flagByte = m == 0 ? 1 : 0;
      const uint32_t literal = 1 + afterLiteral[next];
      const uint32_t reference = 2 + afterReference[next];
      if (reference <= literal) {
        cost[m] = flagByte + reference;
        choice[8 * i + m] = referenceLength[next];
      } else {
        cost[m] = flagByte + literal;
        choice[8 * i + m] = 1;
      }
    }
  }

  std::vector<uint8_t> items;
  std::size_t m = 0;
  for (std::size_t i = 0; i < size; i += items.back(), m = (m + 1) % 8) {
    items.push_back(choice[8 * i + m]);
  }
  return items;
}

}  // namespace

std::vector<uint8_t> EncodeLzssSmallest(std::span<const uint8_t> bytes) {
  if (bytes.size() > kLzssMaxChunkBytes) {
    throw std::length_error("EncodeLzssSmallest: more bytes than one chunk can carry");
  }
  const std::size_t size = bytes.size();
  std::vector<uint8_t> chunk;
  for (int shift = 0; shift < 32; shift += 8) chunk.push_back(static_cast<uint8_t>(size >> shift));
  if (size == 0) return chunk;

  const LzssMatches matches = LongestLzssMatches(bytes);
  const std::vector<uint8_t> items = SmallestParse(matches.length);
  chunk.reserve(4 + size + (size + 7) / 8);
  LzssItemWriter writer(chunk);
  std::size_t i = 0;
  for (const uint8_t length : items) {
    if (length == 1) {
      writer.Literal(bytes[i]);
    } else {
      writer.Reference(matches.source[i], length);
    }
    i += length;
  }
  return chunk;
}
