#include "decode/DecodeLzss.h"

#include <gtest/gtest.h>

#include "tests/support/GameFileBuilder.h"

namespace {

// Decodes chunk into a buffer of room bytes filled with 0xCC, so that untouched bytes show.
struct Decoded {
  DecodeResult result;
  Bytes out;
};

Decoded Decode(const Bytes& chunk, std::size_t room = 64) {
  Decoded d{{}, Bytes(room, 0xCC)};
  d.result = DecodeLzss(chunk.data(), chunk.size(), d.out.data(), d.out.size());
  return d;
}

// Two literals, a 3-byte reference to 0xFEE that repeats what it writes, then an 18-byte reference
// to ring position 0, never written.
const Bytes kWorkedStream = {0x03, 0x41, 0x42, 0xEE, 0xF0, 0x00, 0x0F};

TEST(DecodeLzss, EmptyChunksWriteNothing) {
  for (uint32_t size : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    const Decoded d = Decode(HandChunk(size, {0xFF, 1, 2, 3}));
    EXPECT_EQ(d.result.count, 0) << size;
    EXPECT_EQ(d.result.fault, Fault::None);
    EXPECT_EQ(d.out, Bytes(64, 0xCC));
  }
}

TEST(DecodeLzss, WorkedExamples) {
  struct Case {
    uint32_t decodedSize;
    Bytes stream;
    Bytes expected;
  };
  Bytes overRun = {0x41, 0x42, 0x41, 0x42, 0x41};
  overRun.resize(23, 0x00);
  Bytes nineLiterals = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9};
  const Case cases[] = {
      {20, kWorkedStream, overRun},  // the last reference runs 3 bytes past the size
      {5, kWorkedStream, {0x41, 0x42, 0x41, 0x42, 0x41}},  // stops before the second reference
      {9, nineLiterals, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // the second flag byte comes after 8 items
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(HandChunk(c.decodedSize, c.stream));
    ASSERT_EQ(d.result.fault, Fault::None);
    ASSERT_EQ(d.result.count, static_cast<int32_t>(c.expected.size())) << c.decodedSize;
    EXPECT_EQ(Bytes(d.out.begin(), d.out.begin() + d.result.count), c.expected);
    EXPECT_EQ(d.out[c.expected.size()], 0xCC) << "wrote past its result";
  }
}

TEST(DecodeLzss, DoesNotReadPastTheSizeOnAGroupBoundary) {
  // Eight literals exactly fill the size: no further flag byte may be needed, so a chunk that ends
  // right after them decodes without a fault.
  const Decoded d = Decode(HandChunk(8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(d.result.fault, Fault::None);
  EXPECT_EQ(d.result.count, 8);
}

TEST(DecodeLzss, ReferenceReadsTheRingAWholeTurnBack) {
  // 4096 literals fill the ring once; a reference to the write position then reads the byte written
  // 4096 bytes earlier (the first literal, which sits at 0xFEE).
  Bytes decoded = CountingPixels(4096, 1);
  Bytes chunk = LiteralChunk(decoded);
  chunk.push_back(0x00);  // one reference
  chunk.push_back(0xEE);
  chunk.push_back(0xF0);
  PutLe32(chunk, 0, 4099);
  const Decoded d = Decode(chunk, 4200);
  ASSERT_EQ(d.result.fault, Fault::None);
  ASSERT_EQ(d.result.count, 4099);
  EXPECT_EQ(d.out[4096], decoded[0]);
  EXPECT_EQ(d.out[4097], decoded[1]);
  EXPECT_EQ(d.out[4098], decoded[2]);
}

TEST(DecodeLzss, EachChunkHasItsOwnRing) {
  // Back to back in one buffer: the second chunk's reference to 0xFEE reads its own first byte.
  const Bytes first = HandChunk(2, {0x03, 0x11, 0x22});
  const Bytes second = HandChunk(4, {0x01, 0x33, 0xEE, 0xF0});
  Bytes out(64, 0xCC);
  const DecodeResult a = DecodeLzss(first.data(), first.size(), out.data(), out.size());
  const DecodeResult b =
      DecodeLzss(second.data(), second.size(), out.data() + a.count, out.size() - a.count);
  ASSERT_EQ(a.count, 2);
  ASSERT_EQ(b.count, 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0x11, 0x22, 0x33, 0x33, 0x33, 0x33}));
}

TEST(DecodeLzss, StreamThatEndsEarlyIsAFault) {
  const Bytes chunk = HandChunk(20, kWorkedStream);
  const std::size_t cuts[] = {0, 3, 4, 5, 6, 9, 10};  // inside the size, flag, literal, reference
  for (std::size_t length : cuts) {
    Bytes out(64, 0xCC);
    const DecodeResult r = DecodeLzss(chunk.data(), length, out.data(), out.size());
    EXPECT_EQ(r.fault, Fault::ChunkPastInput) << length;
  }
}

TEST(DecodeLzss, OutputWithoutRoomIsAFault) {
  const Bytes chunk = HandChunk(20, kWorkedStream);
  // 23 bytes are written; 22 bytes of room fail at the last reference, before writing any of it.
  const Decoded fits = Decode(chunk, 23);
  EXPECT_EQ(fits.result.fault, Fault::None);
  Bytes out(30, 0xCC);
  const DecodeResult r = DecodeLzss(chunk.data(), chunk.size(), out.data(), 22);
  EXPECT_EQ(r.fault, Fault::PixelBufferFull);
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(out[5], 0xCC);
  const Decoded literal = Decode(HandChunk(3, {0xFF, 1, 2, 3}), 2);
  EXPECT_EQ(literal.result.fault, Fault::PixelBufferFull);
}

TEST(DecodeLzss, TellsTheStoredBytesItRead) {
  struct Case {
    const char* what;
    Bytes chunk;
    std::size_t consumed;  // the chunk's stored length: its size field and coded stream
  };
  const Case cases[] = {
      {"a last reference that runs 3 bytes past the size", HandChunk(20, kWorkedStream), 11},
      {"the size reached before the second reference", HandChunk(5, kWorkedStream), 9},
      {"a second flag byte after eight literals", LiteralChunk(CountingPixels(9)), 4 + 2 + 9},
      {"decodedSize 0", HandChunk(0, {0xFF, 1}), 4},
      {"decodedSize with bit 31 set", HandChunk(0x80000001u, {0xFF, 1}), 4},
  };
  for (const Case& c : cases) {
    Bytes chunk = c.chunk;
    chunk.resize(chunk.size() + 40, 0xAA);  // the next chunk's bytes follow in a package
    Bytes out(64);
    const LzssResult r = DecodeLzss(chunk.data(), chunk.size(), out.data(), out.size());
    EXPECT_EQ(r.fault, Fault::None) << c.what;
    EXPECT_EQ(r.consumed, c.consumed) << c.what;
  }
}

}  // namespace
