// DecodeLzss copies from its own output instead of keeping a ring; the plain ring decoder is the
// definition it must match. Both decode the same streams into buffers of the same room, and must
// give the same count, the same fault and the same bytes, down to those they leave untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "core/Bytes.h"
#include "decode/DecodeLzss.h"
#include "encode/EncodeLzss.h"
#include "tests/support/ReferenceDecodeLzss.h"
#include "tests/support/SampleSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes chunk[0, available) with both decoders into rooms of the given size, and reports the
// first difference, or an empty string when they agree.
std::string Compare(const uint8_t* chunk, std::size_t available, std::size_t room) {
  Bytes ours(room, 0xCC);
  Bytes reference(room, 0xCC);
  const DecodeResult a = DecodeLzss(chunk, available, ours.data(), ours.size());
  const DecodeResult b = ReferenceDecodeLzss(chunk, available, reference.data(), reference.size());
  if (a.count != b.count) {
    return "count " + std::to_string(a.count) + ", reference " + std::to_string(b.count);
  }
  if (a.fault != b.fault) {
    return "fault " + std::to_string(static_cast<int>(a.fault)) + ", reference " +
           std::to_string(static_cast<int>(b.fault));
  }
  for (std::size_t i = 0; i < room; ++i) {
    if (ours[i] != reference[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(ours[i]) + ", reference " +
             std::to_string(reference[i]);
    }
  }
  return "";
}

std::size_t DecodedSizeOf(const uint8_t* chunk, std::size_t available) {
  if (available < 4) return 0;
  const auto size = static_cast<int32_t>(ReadLe32(chunk));
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

// A coded stream built item by item: flag bytes are placed as the decoder expects them.
class StreamBuilder {
 public:
  void Literal(uint8_t value) {
    StartItem(true);
    stream_.push_back(value);
  }
  // A reference to ring position (0 to 4095) of length 3 to 18.
  void Reference(std::size_t position, std::size_t length) {
    StartItem(false);
    stream_.push_back(static_cast<uint8_t>(position));
    stream_.push_back(static_cast<uint8_t>((position >> 4 & 0xF0) | (length - 3)));
  }
  Bytes Chunk(uint32_t decodedSize) const {
    Bytes chunk(4);
    WriteLe32(chunk.data(), decodedSize);
    chunk.insert(chunk.end(), stream_.begin(), stream_.end());
    return chunk;
  }

 private:
  void StartItem(bool literal) {
    if (items_ % 8 == 0) {
      flagAt_ = stream_.size();
      stream_.push_back(0);
    }
    if (literal) stream_[flagAt_] = static_cast<uint8_t>(stream_[flagAt_] | 1u << (items_ % 8));
    ++items_;
  }
  Bytes stream_;
  std::size_t flagAt_ = 0;
  std::size_t items_ = 0;
};

// A stream that visits the cases a copy without a ring can get wrong: references that overlap the
// write position by every distance, that reach back exactly one ring, that straddle the start of
// the chunk's output (zeros, then written bytes), and long outputs that wrap the ring many times.
Bytes AwkwardChunk(std::mt19937_64& random, uint32_t decodedSize) {
  StreamBuilder builder;
  std::size_t written = 0;
  while (written < decodedSize) {
    const std::size_t writePosition = (0xFEE + written) & 0xFFF;
    const std::size_t length = 3 + random() % 16;
    std::size_t distance = 0;
    switch (random() % 6) {
      case 0:
        builder.Literal(static_cast<uint8_t>(random()));
        ++written;
        continue;
      case 1: distance = 1 + random() % 20; break;            // overlapping or just clear of it
      case 2: distance = 4096; break;                         // the position being written
      case 3: distance = written + 1 + random() % 24; break;  // at or before the first byte
      case 4: distance = 4096 - random() % 24; break;         // the oldest bytes of the ring
      default: distance = 1 + random() % 4096; break;
    }
    builder.Reference((writePosition - distance) & 0xFFF, length);
    written += length;
  }
  return builder.Chunk(decodedSize);
}

// Room for a stream: enough for its longest result, exactly its size (the over-run does not fit),
// or less than it needs.
std::size_t PickRoom(std::mt19937_64& random, std::size_t decodedSize) {
  switch (random() % 4) {
    case 0: return decodedSize;
    case 1: return random() % (decodedSize + 1);
    default: return decodedSize + 17;
  }
}

TEST(DecodeLzssEquivalence, EveryChunkOfTheSampleSet) {
  // Set by CTest whenever the build has the sample generator.
  const char* directory = std::getenv("V4_SAMPLES");
  if (directory == nullptr) GTEST_SKIP() << "no sample set in this build (V4_SAMPLES is not set)";
  const SampleSet set = LoadSampleSet(directory);
  const std::vector<SampleChunk> chunks = AllChunks(set);
  ASSERT_GT(chunks.size(), 1000u);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const SampleChunk& chunk = chunks[i];
    const std::size_t size = DecodedSizeOf(chunk.bytes, chunk.available);
    // As the extractors decode, with room to spare; then with room for decodedSize alone.
    for (const std::size_t room : {size + 17, size}) {
      const std::string difference = Compare(chunk.bytes, chunk.available, room);
      ASSERT_EQ(difference, "") << "chunk " << i << " of " << chunks.size() << ", room " << room;
    }
  }
}

TEST(DecodeLzssEquivalence, RandomBytes) {
  // Random bytes are half literals, half references anywhere in the ring; most streams run out
  // before their size, so the early end is compared as well.
  std::mt19937_64 random(0x5EED0001);
  for (int n = 0; n < 20000; ++n) {
    Bytes chunk(4 + random() % 3000);
    for (uint8_t& byte : chunk) byte = static_cast<uint8_t>(random());
    const uint32_t decodedSize = n % 50 == 0 ? static_cast<uint32_t>(random())  // often negative
                                             : static_cast<uint32_t>(1 + random() % 12000);
    WriteLe32(chunk.data(), decodedSize);
    const std::size_t room = PickRoom(random, decodedSize % 20000);
    ASSERT_EQ(Compare(chunk.data(), chunk.size(), room), "") << "stream " << n;
  }
}

TEST(DecodeLzssEquivalence, AwkwardReferences) {
  std::mt19937_64 random(0x5EED0002);
  for (int n = 0; n < 3000; ++n) {
    const auto decodedSize = static_cast<uint32_t>(1 + random() % (n % 10 == 0 ? 40000 : 600));
    const Bytes chunk = AwkwardChunk(random, decodedSize);
    // Whole, and cut short at a random point: a reference's second byte may be the one missing.
    const std::size_t available = n % 3 == 0 ? random() % (chunk.size() + 1) : chunk.size();
    const std::size_t room = PickRoom(random, decodedSize);
    ASSERT_EQ(Compare(chunk.data(), available, room), "") << "stream " << n;
  }
}

TEST(DecodeLzssEquivalence, EncodedPictures) {
  // Streams as the game stores them: runs, repeated rows and noise, compressed by our encoder.
  std::mt19937_64 random(0x5EED0003);
  for (int n = 0; n < 300; ++n) {
    Bytes picture(1 + random() % 30000);
    const std::size_t rowBytes = 16 + random() % 500;
    for (std::size_t i = 0; i < picture.size(); ++i) {
      switch (random() % 8) {
        case 0: picture[i] = static_cast<uint8_t>(random()); break;
        case 1: picture[i] = i >= rowBytes ? picture[i - rowBytes] : 0; break;
        default: picture[i] = i > 0 ? picture[i - 1] : 0; break;
      }
    }
    const Bytes chunk = EncodeLzss(picture);
    const std::size_t available = n % 4 == 0 ? random() % (chunk.size() + 1) : chunk.size();
    ASSERT_EQ(Compare(chunk.data(), available, PickRoom(random, picture.size())), "")
        << "picture " << n;
  }
}

TEST(DecodeLzssEquivalence, ShortAndEmptyChunks) {
  const Bytes cases[] = {
      {},                        // no size at all
      {0x10, 0, 0},              // a size cut short
      {0, 0, 0, 0, 0xFF, 1},     // decodedSize 0
      {0, 0, 0, 0x80, 0xFF, 1},  // bit 31 set
      {1, 0, 0, 0},              // a size and no stream
      {3, 0, 0, 0, 0x00, 0xEE},  // a reference missing its second byte
  };
  for (const Bytes& chunk : cases) {
    for (const std::size_t room : {0, 1, 32}) {
      EXPECT_EQ(Compare(chunk.data(), chunk.size(), room), "") << chunk.size() << " bytes";
    }
  }
}

}  // namespace
