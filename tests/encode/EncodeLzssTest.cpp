// The encoder against the converter's own decoder: every chunk must expand to exactly the bytes
// that went in, with a count of exactly their number (a reference longer than the bytes still to
// come would run the decoder past decodedSize), and drawn data must shrink well below literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/DecodeLzss.h"
#include "encode/EncodeLzss.h"

namespace {

std::size_t ReadSize(const std::vector<uint8_t>& chunk) {
  return std::size_t{chunk[0]} | std::size_t{chunk[1]} << 8 | std::size_t{chunk[2]} << 16 |
         std::size_t{chunk[3]} << 24;
}

// A chunk of only literals: the size field, the bytes, one flag byte per eight of them.
std::size_t LiteralOnlySize(std::size_t n) { return 4 + n + (n + 7) / 8; }

std::vector<uint8_t> RandomBytes(std::size_t n, uint64_t seed) {
  std::vector<uint8_t> bytes(n);
  for (auto& byte : bytes) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    byte = static_cast<uint8_t>(seed >> 56);
  }
  return bytes;
}

// Rows of a horizontal ramp crossed by a moving bar and a few odd bytes, like a drawn picture.
std::vector<uint8_t> DrawnBytes(std::size_t width, std::size_t rows) {
  std::vector<uint8_t> bytes(width * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      uint8_t value = static_cast<uint8_t>(x * 256 / width);
      if (x >= y % width && x < y % width + 40) value = 0xC3;
      if ((x * 7 + y * 13) % 997 == 0) value = static_cast<uint8_t>(y);
      bytes[y * width + x] = value;
    }
  }
  return bytes;
}

// Decodes chunk with the converter's decoder into a buffer with room to spare, so that an over-run
// would show in the count instead of being cut off; the decoder reads the chunk to its last byte,
// and no further, though the next chunk's bytes follow it in a package.
std::vector<uint8_t> Decode(std::vector<uint8_t> chunk, int32_t* count) {
  const std::size_t stored = chunk.size();
  chunk.resize(stored + 64, 0xAA);
  std::vector<uint8_t> out(ReadSize(chunk) + 64, 0xEE);
  const LzssResult result = DecodeLzss(chunk.data(), chunk.size(), out.data(), out.size());
  EXPECT_EQ(result.fault, Fault::None);
  EXPECT_EQ(result.consumed, stored);
  *count = result.count;
  out.resize(static_cast<std::size_t>(result.count > 0 ? result.count : 0));
  return out;
}

void ExpectRoundTrip(const std::vector<uint8_t>& bytes, const std::string& what) {
  SCOPED_TRACE(what + ", " + std::to_string(bytes.size()) + " bytes");
  const std::vector<uint8_t> chunk = EncodeLzss(bytes);
  ASSERT_GE(chunk.size(), 4u);
  EXPECT_EQ(ReadSize(chunk), bytes.size());
  EXPECT_LE(chunk.size(), LiteralOnlySize(bytes.size()));
  int32_t count = -1;
  const std::vector<uint8_t> decoded = Decode(chunk, &count);
  EXPECT_EQ(count, static_cast<int32_t>(bytes.size()));
  EXPECT_TRUE(decoded == bytes);
}

}  // namespace

TEST(EncodeLzss, RoundTripsEverySizeAroundTheItemAndWindowLimits) {
  // Around one reference (17, 18, 19), one ring (4096, 4097), and well past it.
  const std::size_t sizes[] = {0, 1, 2, 3, 8, 9, 17, 18, 19, 4095, 4096, 4097, 4114, 70001, 300000};
  for (const std::size_t n : sizes) {
    ExpectRoundTrip(RandomBytes(n, n), "random");
    ExpectRoundTrip(std::vector<uint8_t>(n, 0), "zeros");
    ExpectRoundTrip(std::vector<uint8_t>(n, 0x5A), "one byte repeated");
    const std::vector<uint8_t> drawn = DrawnBytes(640, 480);
    ExpectRoundTrip(std::vector<uint8_t>(drawn.begin(), drawn.begin() + static_cast<long>(n)),
                    "drawn");
  }
}

TEST(EncodeLzss, RoundTripsMixedRunsLiteralsAndRepeatsAcrossTheRingBoundary) {
  // Runs of zeros and other bytes between random stretches, and a block repeated exactly 4096 bytes
  // later (the reference whose source is the write position itself).
  std::vector<uint8_t> bytes;
  const std::vector<uint8_t> block = RandomBytes(600, 7);
  for (int round = 0; round < 12; ++round) {
    bytes.insert(bytes.end(), static_cast<std::size_t>(5 + round * 37), 0);
    const std::vector<uint8_t> noise = RandomBytes(static_cast<std::size_t>(100 + round * 91), 99);
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    bytes.insert(bytes.end(), static_cast<std::size_t>(3 + round), static_cast<uint8_t>(round));
  }
  std::vector<uint8_t> ring = RandomBytes(4096, 11);
  ring.insert(ring.end(), ring.begin(), ring.begin() + 40);
  bytes.insert(bytes.end(), ring.begin(), ring.end());
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), block.begin(), block.end());
  ExpectRoundTrip(bytes, "mixed");
}

TEST(EncodeLzss, CodesRunsAsOverlappingReferencesAndLeadingZerosFromTheUnwrittenRing) {
  // 4096 zeros: every item can be an 18-byte reference into the zero-filled ring.
  const std::vector<uint8_t> zeros = EncodeLzss(std::vector<uint8_t>(4096, 0));
  const std::size_t references = (4096 + 17) / 18;
  EXPECT_LE(zeros.size(), 4 + 2 * references + (references + 7) / 8);
  EXPECT_EQ(zeros[4] & 1, 0) << "the first item is already a reference";

  // One literal, then references that overlap the write position.
  const std::vector<uint8_t> run = EncodeLzss(std::vector<uint8_t>(1000, 0x41));
  EXPECT_LE(run.size(), 4 + 1 + 2 * ((999 + 17) / 18) + 8);
}

TEST(EncodeLzss, CompressesDrawnDataWellBelowLiteralSize) {
  const std::vector<uint8_t> drawn = DrawnBytes(640, 448);
  const std::vector<uint8_t> chunk = EncodeLzss(drawn);
  EXPECT_LT(chunk.size(), LiteralOnlySize(drawn.size()) / 5);
}
