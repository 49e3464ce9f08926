/*
 * Checks the walk over a chunk list: a 16-bit count, a directory of 4-byte entries holding 24-bit
 * offsets, and the compressed chunks they name. DecodeChunks follows the directory and writes each
 * chunk's pixels straight after those of the one before, returning the bytes written and a fault.
 * The tests build small lists, some of them damaged, and compare both the output and the bytes
 * that must stay untouched. An optional query can stop the walk, and an optional list receives the
 * place and sizes of each chunk.
 */
#include "extract/DecodeChunks.h"

#include <gtest/gtest.h>

#include "tests/support/GameFileBuilder.h"

namespace {

struct Walk {
  DecodeResult result;
  Bytes out;
};

Walk RunWalk(const Bytes& list, std::size_t room = 256) {
  // The 0xCC fill makes any byte that the walk did not write recognisable.
  Walk w{{}, Bytes(room, 0xCC)};
  w.result = DecodeChunks(list.data(), list.size(), w.out.data(), w.out.size());
  return w;
}

Bytes Prefix(const Walk& w) { return Bytes(w.out.begin(), w.out.begin() + w.result.count); }

class DecodeChunksTest : public ::testing::Test {};

TEST_F(DecodeChunksTest, NoChunksLeaveTheDestinationAlone) {
  const Walk w = RunWalk(ChunkList({}, false));
  EXPECT_EQ(w.result.count, 0);
  EXPECT_EQ(w.result.fault, Fault::None);
  EXPECT_EQ(w.out, Bytes(256, 0xCC));
}

TEST_F(DecodeChunksTest, ChunksFollowEachOtherInDirectoryOrder) {
  Bytes list = ChunkList({LiteralChunk({1, 2, 3}), LiteralChunk({4, 5})}, false);
  list[2] = 0xAB;  // bytes that are not read
  list[3] = 0xCD;
  list[7] = 0xEF;
  EXPECT_EQ(Prefix(RunWalk(list)), (Bytes{1, 2, 3, 4, 5}));

  // The same two entries swapped, and then the second chunk named twice.
  Bytes swapped = list;
  // Entry 0 is bytes 4 to 7 and entry 1 is bytes 8 to 11. Only the entries trade places, so the
  // output shows that their order counts and not the order in which the chunks are stored.
  std::swap_ranges(swapped.begin() + 4, swapped.begin() + 8, swapped.begin() + 8);
  EXPECT_EQ(Prefix(RunWalk(swapped)), (Bytes{4, 5, 1, 2, 3}));
  Bytes twice = list;
  // Both entries now name the second chunk, which is decoded again for each of them.
  std::copy(list.begin() + 8, list.begin() + 12, twice.begin() + 4);
  EXPECT_EQ(Prefix(RunWalk(twice)), (Bytes{4, 5, 4, 5}));
}

TEST_F(DecodeChunksTest, AnOverRunShiftsTheChunksAfterIt) {
  // decodedSize 1, then a single 18-byte reference: 17 bytes past the size, all zeros.
  const Bytes overRunning = HandChunk(1, {0x00, 0x00, 0x0F});
  const Walk w = RunWalk(ChunkList({overRunning, LiteralChunk({7})}, false));
  ASSERT_EQ(w.result.fault, Fault::None);
  ASSERT_EQ(w.result.count, 19);
  // The first chunk fills indexes 0 to 17, so the 7 lands at 18 and not at 1, where the declared
  // size would put it.
  EXPECT_EQ(w.out[18], 7);
}

TEST_F(DecodeChunksTest, ListsBeyondTheBytesReadAreFaults) {
  const Bytes sound = ChunkList({LiteralChunk({1, 2, 3})}, false);
  struct Case {
    const char* what;
    Bytes list;
    std::size_t bytesRead;
    std::size_t room;
    Fault fault;
  };
  Bytes offsetOutside = sound;
  // An offset equal to the length is already outside, since the last byte is at the length less
  // one.
  PutLe24(offsetOutside, 4, static_cast<uint32_t>(sound.size()));
  Bytes manyChunks = sound;
  // 65535 entries would need a directory of 4 + 4 * 65535 = 262144 bytes.
  PutLe16(manyChunks, 0, 0xFFFF);
  const Case cases[] = {
      {"sound", sound, sound.size(), 256, Fault::None},
      {"directory cut", sound, 7, 256, Fault::DirectoryPastData},
      {"more entries than bytes", manyChunks, manyChunks.size(), 256, Fault::DirectoryPastData},
      {"offset at the end of the data", offsetOutside, offsetOutside.size(), 256,
       Fault::ChunkOffsetOutside},
      {"chunk cut short", sound, sound.size() - 1, 256, Fault::ChunkPastInput},
      {"no room for the pixels", sound, sound.size(), 2, Fault::PixelBufferFull},
  };
  for (const Case& c : cases) {
    Bytes out(c.room);
    // The length passed is bytesRead and not the list's own size, which is how a case cuts its
    // data short. At 7 bytes even the 8-byte directory of one entry is incomplete.
    const DecodeResult r = DecodeChunks(c.list.data(), c.bytesRead, out.data(), out.size());
    EXPECT_EQ(r.fault, c.fault) << c.what;
  }
}

// Says the walk is cancelled from the given query on, and counts the queries.
class CancelFrom final : public CancelQuery {
 public:
  explicit CancelFrom(int query) : from_(query) {}
  // The count rises before the comparison, so queries are numbered from 1 and CancelFrom(1) would
  // stop the walk at once.
  bool Cancelled() override { return ++queries >= from_; }
  int queries = 0;

 private:
  int from_;
};

TEST_F(DecodeChunksTest, StopsBetweenChunksWhenCancelled) {
  const Bytes list = ChunkList({LiteralChunk({1}), LiteralChunk({2, 3})}, false);
  Bytes out(8, 0xCC);
  CancelFrom cancel(2);  // asked before each chunk: the second is not decoded
  const DecodeResult r = DecodeChunks(list.data(), list.size(), out.data(), out.size(), &cancel);
  EXPECT_EQ(r.fault, Fault::Cancelled);
  // Cancelling is reported as a fault, but the count still covers the chunk finished before it.
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{1, 0xCC, 0xCC}));
  EXPECT_EQ(cancel.queries, 2);
}

TEST_F(DecodeChunksTest, DescribesEachChunkWhereItLies) {
  // Three chunks back to back after a directory of four entries, the fourth naming the first
  // again: three literals, an empty chunk, and one that runs 17 bytes past its size of 1.
  const std::vector<Bytes> chunks = {LiteralChunk({1, 2, 3}), HandChunk(0, {}),
                                     HandChunk(1, {0x00, 0x00, 0x0F})};
  const std::size_t first = 4 + 4 * 4;
  // The chunks take 8, 4 and 7 bytes, so the offsets are 20, 28, 32 and again 20.
  const std::size_t offsets[] = {first, first + chunks[0].size(),
                                 first + chunks[0].size() + chunks[1].size(), first};
  Bytes list;
  PutLe16(list, 0, 4);
  PutLe16(list, 2, 0);
  for (std::size_t i = 0; i < 4; ++i) PutLe24(list, 4 + 4 * i, static_cast<uint32_t>(offsets[i]));
  for (std::size_t c = 0; c < chunks.size(); ++c) PutBytes(list, offsets[c], chunks[c]);

  Bytes out(64, 0xCC);
  std::vector<ChunkSite> sites;
  const DecodeResult r =
      DecodeChunks(list.data(), list.size(), out.data(), out.size(), nullptr, &sites);
  ASSERT_EQ(r.fault, Fault::None);
  EXPECT_EQ(r.count, 3 + 18 + 3);
  // These are the bytes really written, so the third is 18 and not its declared 1.
  const std::size_t counts[] = {3, 0, 18, 3};
  // The stored length includes the 4-byte size field, which is all that an empty chunk has.
  const std::size_t stored[] = {chunks[0].size(), 4, chunks[2].size(), chunks[0].size()};
  // There is one site for each directory entry, so the chunk named twice is described twice.
  ASSERT_EQ(sites.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sites[i].offset, offsets[i]) << i;
    EXPECT_EQ(sites[i].count, counts[i]) << i;
    EXPECT_EQ(sites[i].storedBytes, stored[i]) << i;
  }
}

}  // namespace
