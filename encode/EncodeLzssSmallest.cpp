#include "encode/EncodeLzssSmallest.h"

#include <cassert>
#include <stdexcept>

#include "core/Bytes.h"
#include "encode/LongestLzssMatches.h"
#include "encode/LzssItemWriter.h"

namespace {

static_assert(kLzssGroupItems == 8, "RestCosts keeps a bit for each item of a group");

// The fewest bytes that code the input from one position on, for each count of items before it
// modulo 8 (whether the next item opens a flag byte depends on that count alone). One parse from
// two such counts differs only in its flag bytes, by at most one, so the eight costs are a base and
// a bit for each count that costs one more.
struct RestCosts {
  uint32_t base;  // the least of the eight
  uint8_t more;   // bit m: the cost after m items (modulo 8) is base + 1
};

inline uint32_t CostAt(const RestCosts& costs, std::size_t m) {
  return costs.base + (costs.more >> m & 1);
}

// Bit m of the result is bit m + 1 of bits (modulo 8): the cost after one item more.
inline uint8_t AfterOneItem(uint8_t bits) { return static_cast<uint8_t>(bits >> 1 | bits << 7); }

// cost[i] for every position from the end back: cost[i][m] is the fewest bytes that code the
// input from position i on when m items (modulo 8) come before it, so an item there costs its bytes
// plus a flag byte when m is 0; cost[size] is 0, since no flag byte follows the last item. longest
// holds the longest match at each position; every shorter one of 3 or more is a match too, so the
// lengths from 3 to the longest are the references there are.
std::vector<RestCosts> SmallestCosts(const std::vector<uint8_t>& longest) {
  const std::size_t size = longest.size();
  std::vector<RestCosts> cost(size + 1, RestCosts{0, 0});
  for (std::size_t i = size; i-- > 0;) {
    // Through a literal: 1 byte, then the rest from i + 1 with one item more.
    uint32_t least = cost[i + 1].base + 1;
    uint8_t more = AfterOneItem(cost[i + 1].more);
    if (longest[i] >= kLzssMinMatch) {
      // Through the cheapest reference: for each count, the least rest after any length.
      uint32_t restBase = UINT32_MAX;
      uint8_t restAtBase = 0;  // bit m: some length leaves the rest at restBase after m items
      for (std::size_t length = kLzssMinMatch; length <= longest[i]; ++length) {
        const RestCosts& rest = cost[i + length];
        if (rest.base < restBase) {
          restBase = rest.base;
          restAtBase = static_cast<uint8_t>(~rest.more);
        } else if (rest.base == restBase) {
          restAtBase = static_cast<uint8_t>(restAtBase | ~rest.more);
        }
      }
      const uint32_t referenceBase = restBase + 2;
      const uint8_t referenceMore = AfterOneItem(static_cast<uint8_t>(~restAtBase));
      if (referenceBase < least) {
        least = referenceBase;
        more = referenceMore;
      } else if (referenceBase == least) {
        more &= referenceMore;
      }
    }
    // The flag byte of an item after a multiple of 8: count 0 costs one more. It was not the
    // dearer already: the eight differ by one at most, and more never has all eight bits.
    assert((more & 1) == 0);
    if (more == 0xFE) {
      cost[i] = {least + 1, 0};
    } else {
      cost[i] = {least, static_cast<uint8_t>(more | 1)};
    }
  }
  return cost;
}

// The items of the smallest parse, in order, by their lengths: 1 for a literal, 3 to 18 for a
// reference, each the first choice (the longest reference, else a literal) whose cost agrees.
std::vector<uint8_t> SmallestParse(const std::vector<uint8_t>& longest) {
  const std::vector<RestCosts> cost = SmallestCosts(longest);
  std::vector<uint8_t> items;
  std::size_t m = 0;
  for (std::size_t i = 0; i < longest.size(); i += items.back(), m = (m + 1) % 8) {
    const uint32_t target = CostAt(cost[i], m) - (m == 0 ? 1 : 0);
    std::size_t length = longest[i];
    while (length >= kLzssMinMatch && 2 + CostAt(cost[i + length], (m + 1) % 8) != target) --length;
    if (length < kLzssMinMatch) {
      assert(1 + CostAt(cost[i + 1], (m + 1) % 8) == target);
      length = 1;
    }
    items.push_back(static_cast<uint8_t>(length));
  }
  return items;
}

}  // namespace

std::vector<uint8_t> EncodeLzssSmallest(std::span<const uint8_t> bytes) {
  if (bytes.size() > kLzssMaxChunkBytes) {
    throw std::length_error("EncodeLzssSmallest: more bytes than one chunk can carry");
  }
  const std::size_t size = bytes.size();
  std::vector<uint8_t> chunk(kLzssHeaderBytes);
  WriteLe32(chunk.data(), static_cast<uint32_t>(size));
  if (size == 0) return chunk;

  const LzssMatches matches = LongestLzssMatches(bytes);
  const std::vector<uint8_t> items = SmallestParse(matches.length);
  chunk.reserve(kLzssHeaderBytes + size + (size + 7) / 8);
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
