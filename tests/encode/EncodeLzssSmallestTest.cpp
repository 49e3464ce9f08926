// The smallest encoder against what assumes nothing of it: both decoders (the converter's and the
// plain ring decoder) must give back exactly the input, with a count of exactly its size; the
// longest match at every position must be the one a scan of the decoder's real ring finds; the
// size must be that of the best parse an exhaustive search finds; and it is never longer than
// EncodeLzss's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "decode/DecodeLzss.h"
#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"
#include "encode/LongestLzssMatches.h"
#include "tests/support/ReferenceDecodeLzss.h"
#include "tests/support/SampleSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(std::size_t n, uint64_t seed, unsigned alphabet = 256) {
  Bytes bytes(n);
  for (auto& byte : bytes) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    byte = static_cast<uint8_t>((seed >> 33) % alphabet);
  }
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Rows that each repeat the row above with some bytes changed (kept: of 256, how many are kept),
// over 16 colours, after a few zeros: references at the row's distance, of every length, and short
// runs.
Bytes RetouchedRows(std::size_t n, std::size_t width, uint64_t seed, unsigned kept = 200) {
  Bytes bytes = RandomBytes(n, seed, 16);
  const Bytes changes = RandomBytes(n, seed + 1);
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 37); ++i) bytes[i] = 0;
  for (std::size_t i = width; i < n; ++i) {
    if (changes[i] < kept) bytes[i] = bytes[i - width];
    if (changes[i] >= 250) bytes[i] = bytes[i - 1];
  }
  return bytes;
}

// The decoder's ring exactly as the format describes it: 4096 bytes, zero at the start, written
// from 0xFEE on.
class Ring {
 public:
  void Put(uint8_t byte) {
    bytes_[write_] = byte;
    write_ = (write_ + 1) % 4096;
  }

  // How many of the wanted bytes (at most 18) a reference from ring position p gives, copying one
  // byte at a time as the decoder does; the ring is left as it was.
  std::size_t Reproduces(std::size_t p, const uint8_t* wanted, std::size_t count) {
    const std::size_t most = std::min<std::size_t>(count, 18);
    uint8_t overwritten[18];
    std::size_t length = 0;
    while (length < most) {
      const uint8_t byte = bytes_[(p + length) % 4096];
      if (byte != wanted[length]) break;
      const std::size_t at = (write_ + length) % 4096;
      overwritten[length] = bytes_[at];
      bytes_[at] = byte;
      ++length;
    }
    for (std::size_t k = length; k-- > 0;) bytes_[(write_ + k) % 4096] = overwritten[k];
    return length;
  }

 private:
  uint8_t bytes_[4096] = {};
  std::size_t write_ = 0xFEE;
};

std::size_t ReadSize(const Bytes& chunk) { return ReadLe32(chunk.data()); }

struct ChunkSizes {
  std::size_t smallest;  // of EncodeLzssSmallest
  std::size_t greedy;    // of EncodeLzss
};

ChunkSizes ExpectExactRoundTrip(const Bytes& bytes, const std::string& what) {
  SCOPED_TRACE(what + ", " + std::to_string(bytes.size()) + " bytes");
  const Bytes chunk = EncodeLzssSmallest(bytes);
  const ChunkSizes sizes{chunk.size(), EncodeLzss(bytes).size()};
  EXPECT_LE(sizes.smallest, sizes.greedy);
  EXPECT_GE(chunk.size(), 4u);
  if (chunk.size() < 4) return sizes;
  EXPECT_EQ(ReadSize(chunk), bytes.size());
  // Room to spare, so that a reference past decodedSize would show in the count.
  for (const bool reference : {false, true}) {
    Bytes out(bytes.size() + 32, 0xEE);
    const DecodeResult result =
        reference ? ReferenceDecodeLzss(chunk.data(), chunk.size(), out.data(), out.size())
                  : DecodeLzss(chunk.data(), chunk.size(), out.data(), out.size());
    EXPECT_EQ(result.fault, Fault::None);
    EXPECT_EQ(result.count, static_cast<int32_t>(bytes.size()));
    out.resize(bytes.size());
    EXPECT_TRUE(out == bytes);
  }
  return sizes;
}

// The smallest chunk size over every parse of bytes, found by trying them all: at each position a
// literal, or a reference of each length that some ring position gives.
class ExhaustiveSearch {
 public:
  explicit ExhaustiveSearch(const Bytes& bytes) : bytes_(bytes), lengths_(bytes.size()) {
    // Only ring positions near 0xFEE are ever written by so few bytes; every other reads zeros
    // throughout, and 0x800 stands for them all.
    std::vector<std::size_t> positions = {0x800};
    for (std::size_t p = 0xFEE - 20; p <= 0xFEE + 20; ++p) positions.push_back(p % 4096);
    Ring ring;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::size_t longest = 0;
      for (const std::size_t p : positions) {
        longest = std::max(longest, ring.Reproduces(p, &bytes[i], bytes.size() - i));
      }
      for (std::size_t length = 3; length <= longest; ++length) lengths_[i].push_back(length);
      ring.Put(bytes[i]);
    }
  }

  std::size_t Smallest() const { return Search(0, 0, 0); }

 private:
  std::size_t Search(std::size_t i, std::size_t items, std::size_t itemBytes) const {
    if (i == bytes_.size()) return 4 + itemBytes + (items + 7) / 8;
    std::size_t best = Search(i + 1, items + 1, itemBytes + 1);
    for (const std::size_t length : lengths_[i]) {
      best = std::min(best, Search(i + length, items + 1, itemBytes + 2));
    }
    return best;
  }

  const Bytes& bytes_;
  std::vector<std::vector<std::size_t>> lengths_;  // the reference lengths at each position
};

// The fewest bytes for inputs too long to try every parse: the plain dynamic program over
// (position, items before it modulo 8), each item its bytes and a flag byte after a multiple of 8
// items, with the longest matches that LongestLzssMatches finds (checked against the ring below).
std::size_t SmallestByPlainProgram(const Bytes& bytes) {
  const std::vector<uint8_t> longest = LongestLzssMatches(bytes).length;
  std::vector<std::array<std::size_t, 8>> cost(bytes.size() + 1);  // the rest from each position
  for (std::size_t i = bytes.size(); i-- > 0;) {
    for (std::size_t m = 0; m < 8; ++m) {
      const std::size_t flagByte = m == 0 ? 1 : 0;
      std::size_t best = flagByte + 1 + cost[i + 1][(m + 1) % 8];
      for (std::size_t length = 3; length <= longest[i]; ++length) {
        best = std::min(best, flagByte + 2 + cost[i + length][(m + 1) % 8]);
      }
      cost[i][m] = best;
    }
  }
  return 4 + cost[0][0];
}

}  // namespace

TEST(EncodeLzssSmallest, RoundTripsAwkwardInputsExactly) {
  const Bytes ring = RandomBytes(4096, 3);
  const Bytes block = RandomBytes(300, 4);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"one zero", {0}},
      {"two bytes", {0, 7}},
      {"three zeros", {0, 0, 0}},
      {"zeros that only the unwritten ring holds", Bytes(4100, 0)},
      {"zeros, then bytes", Concat({Bytes(21, 0), RandomBytes(40, 5)})},
      {"a run after one literal", Bytes(1000, 0x5A)},
      {"a run ending one short of a reference", Bytes(1 + 18 * 9 + 2, 0x33)},
      {"eight literals, then a run", Concat({RandomBytes(8, 6), Bytes(40, 1)})},
      {"random", RandomBytes(5000, 7)},
      {"random over two colours", RandomBytes(3000, 8, 2)},
      {"a ring repeated at distance 4096", Concat({ring, ring, ring})},
      {"a block repeated at distance 4097",
       Concat({block, RandomBytes(4097 - 300, 9), block, block})},
      {"retouched rows past several rings", RetouchedRows(70001, 640, 10)},
  };
  for (const auto& c : cases) ExpectExactRoundTrip(c.bytes, c.what);
}

TEST(EncodeLzssSmallest, IsAsSmallAsAnExhaustiveSearchOverEveryParse) {
  // Every input of up to 12 bytes of two values and up to 8 of three (0 among them, so that the
  // unwritten ring is a source too), and random ones of 12 to 16 bytes of three values.
  std::vector<Bytes> inputs;
  for (const auto& [values, longest] : {std::pair{2u, 12u}, std::pair{3u, 8u}}) {
    for (std::size_t n = 1; n <= longest; ++n) {
      Bytes bytes(n, 0);
      for (;;) {
        inputs.push_back(bytes);
        std::size_t k = 0;
        while (k < n && ++bytes[k] == values) bytes[k++] = 0;
        if (k == n) break;
      }
    }
  }
  for (uint64_t seed = 0; seed < 300; ++seed) inputs.push_back(RandomBytes(12 + seed % 5, seed, 3));

  for (const Bytes& bytes : inputs) {
    const std::size_t smallest = ExhaustiveSearch(bytes).Smallest();
    const Bytes chunk = EncodeLzssSmallest(bytes);
    std::string shown;
    for (const uint8_t byte : bytes) shown += std::to_string(byte);
    ASSERT_EQ(chunk.size(), smallest) << "input " << shown;
    Bytes out(bytes.size() + 32);
    ASSERT_EQ(DecodeLzss(chunk.data(), chunk.size(), out.data(), out.size()).count,
              static_cast<int32_t>(bytes.size()))
        << "input " << shown;
    out.resize(bytes.size());
    ASSERT_TRUE(out == bytes) << "input " << shown;
  }
}

TEST(EncodeLzssSmallest, IsAsSmallAsThePlainDynamicProgramOnLongerInputs) {
  std::vector<Bytes> inputs;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    inputs.push_back(RandomBytes(100 + seed * 97, seed, 2 + seed % 4));
  }
  inputs.push_back(RetouchedRows(9000, 97, 31, 240));
  inputs.push_back(Concat({Bytes(50, 0), RandomBytes(500, 32, 3), Bytes(300, 1)}));
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    EXPECT_EQ(EncodeLzssSmallest(inputs[n]).size(), SmallestByPlainProgram(inputs[n]))
        << "input " << n << " of " << inputs[n].size() << " bytes";
  }
}

TEST(LongestLzssMatches, FindsTheLongestMatchTheDecodersRingHoldsAtEveryPosition) {
  const Bytes ring = RandomBytes(4096, 21, 64);
  const Bytes block = RandomBytes(200, 22);
  const Bytes inputs[] = {
      // Long enough that the finder drops the classes that left the ring, many times over.
      RetouchedRows(30000, 301, 23),
      // Mostly rows repeated whole, as in a picture, where most positions repeat 18 bytes.
      RetouchedRows(12000, 257, 25, 252),
      Concat({Bytes(30, 0), ring, ring, block, RandomBytes(4097 - 200, 24), block}),
  };
  for (const Bytes& bytes : inputs) {
    const LzssMatches matches = LongestLzssMatches(bytes);
    ASSERT_EQ(matches.length.size(), bytes.size());
    Ring decoderRing;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::size_t longest = 0;
      for (std::size_t p = 0; p < 4096 && longest < 18; ++p) {
        longest = std::max(longest, decoderRing.Reproduces(p, &bytes[i], bytes.size() - i));
      }
      if (longest < 3) longest = 0;
      ASSERT_EQ(matches.length[i], longest) << "position " << i << " of " << bytes.size();
      if (longest > 0) {
        EXPECT_GE(decoderRing.Reproduces(matches.source[i], &bytes[i], bytes.size() - i), longest)
            << "source of position " << i;
      }
      decoderRing.Put(bytes[i]);
    }
  }
}

TEST(EncodeLzssSmallest, RoundTripsTheSampleSetsChunksAndMostComeOutSmaller) {
  // Set by CTest whenever the build has the sample generator.
  const char* directory = std::getenv("V4_SAMPLES");
  if (directory == nullptr) GTEST_SKIP() << "no sample set in this build (V4_SAMPLES is not set)";
  const SampleSet set = LoadSampleSet(directory);
  // Every chunk of the sprite files and of PR.BIN, and those of every 16th picture of BK.AFS: its
  // other pictures are more of the same, and the benchmark encodes them all.
  std::vector<SampleChunk> chunks;
  int32_t bkPictures = 0;
  for (const SampleChunkList& list : set.lists) {
    if (list.file == "BK.AFS" && bkPictures++ % 16 != 0) continue;
    chunks.insert(chunks.end(), list.chunks.begin(), list.chunks.end());
  }
  ASSERT_GT(chunks.size(), 300u);
  std::size_t smaller = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const auto decodedSize = static_cast<int32_t>(ReadLe32(chunks[i].bytes));
    Bytes decoded(static_cast<std::size_t>(std::max(decodedSize, 0)) + 17);
    const DecodeResult result =
        DecodeLzss(chunks[i].bytes, chunks[i].available, decoded.data(), decoded.size());
    ASSERT_EQ(result.fault, Fault::None) << "chunk " << i;
    decoded.resize(static_cast<std::size_t>(std::max(decodedSize, 0)));
    const ChunkSizes sizes = ExpectExactRoundTrip(decoded, "chunk " + std::to_string(i));
    if (sizes.smallest < sizes.greedy) ++smaller;
  }
  // The set's chunks were written by EncodeLzss, whose greedy parse is seldom the best.
  EXPECT_GT(smaller, chunks.size() / 2);
}
