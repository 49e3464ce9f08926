// The new game file as packing builds it: changes put over the game file, read back through them,
// and checked picture by picture by digest.
#include <gtest/gtest.h>

#include <cstring>

#include "extract/TbBinLayout.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/check/VerifyPacked.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/PackFixtures.h"

namespace {

// Keeps a plain copy, expected, beside the ChangedGameFile and puts every write into both. After
// each write the same ranges are read back and compared, so a fault in merging shows at the write
// that caused it, not only at the end.
TEST(ChangedGameFile, ReadsTheGameFileWithEveryChangeOverItAndGivesTheChangesMerged) {
  const Bytes game = CountingPixels(100, 1);
  // Each write lands on what the writes before it left: inside, across, touching and over them.
  const std::vector<FileChange> writes = {
      {10, Bytes(5, 0xA1)}, {30, Bytes(4, 0xA2)}, {12, Bytes(2, 0xA3)}, {15, Bytes(3, 0xA4)},
      {28, Bytes(8, 0xA5)}, {50, Bytes(1, 0xA6)}, {8, Bytes(30, 0xA7)}, {99, Bytes(1, 0xA8)},
  };
  const GameFileInMemory original(game);
  ChangedGameFile changed(original);
  Bytes expected = game;
  for (const FileChange& write : writes) {
    changed.Write(write.offset, write.bytes);
    std::copy(write.bytes.begin(), write.bytes.end(), expected.begin() + write.offset);
    // The ranges cover the whole file, both edges of changes and the last byte of the file. After
    // the first write, for example, 14 to 33 takes one changed byte and then 19 from the game
    // file.
    for (const auto& [from, count] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 100}, {9, 3}, {14, 20}, {37, 1}, {49, 2}, {95, 5}}) {
      Bytes read(count);
      ASSERT_EQ(changed.ReadAt(from, read.data(), count), count);
      EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin() + from))
          << "after the write at " << write.offset << ", bytes " << from << " on";
    }
  }
  const std::vector<FileChange> changes = changed.Changes();
  // The write of 30 bytes at 8 covers 8 to 37 and so swallows all the earlier ones except the byte
  // at 50. The byte at 99 stands alone, which leaves three, in order of offset.
  ASSERT_EQ(changes.size(), 3u);  // 8 to 38, 50, 99
  EXPECT_EQ(changes[0].offset, 8u);
  EXPECT_EQ(changes[0].bytes.size(), 30u);
  EXPECT_TRUE(ApplyChanges(game, changes) == expected);
  // Merged changes given to a new ChangedGameFile must come out meaning the same.
  EXPECT_TRUE(ApplyChanges(game, ChangedGameFile(original, changes).Changes()) == expected);
}

// The check of a packed file walks the game file with the changes put over it, never a copy.
TEST(ChangedGameFile, WalksAsTheNewFileWhole) {
  // For each case the changed file is walked twice, once through the changes and once as a full
  // copy with them applied, and both walks must find the same pictures, faults, digests and
  // palettes.
  const std::size_t pixels = 640 * 448;
  const Bytes first = BkPackage(CountingPixels(pixels, 1));
  const std::size_t second = 0x100000;
  const Bytes full = BkArchive({{0x800, first},
                                {second, BkPackage(CountingPixels(pixels, 2))},
                                {0x200000, BkPackage(CountingPixels(pixels, 3))}});
  // Entry 1 holds 10 rows fewer, which show what entry 0 left in the pixel buffer.
  const Bytes shortList =
      EncodedChunkList(CountingPixels(pixels - 6400, 2), {pixels - 6400}, false);
  const Bytes leftovers = BkArchive({{0x800, first},
                                     {second, ImagePackage(StoredPalette256(), {}, shortList)},
                                     {0x200000, BkPackage(CountingPixels(pixels, 3))}});
  // The game files are held by reference to spare copies of several megabytes in total, so full
  // and leftovers must outlive the cases.
  struct Case {
    const char* what;
    const Bytes& game;
    std::vector<FileChange> changes;
  };
  // The changes reach a picture in different ways: through its own pixels or colours, through the
  // table that says where it lies, through the count, or through a neighbour. The bytes 0, 0,
  // 0x20, 0 at offset 8 are 0x200000 in little-endian, where entry 2's package lies. Writing 2 at
  // offset 4 leaves entry 2 out of the count.
  const Case cases[] = {
      {"a pixel of entry 1", full, {{second + 2048 + 40, {0x55}}}},
      {"entry 1's colour table", full, {{second + 7, {0x01}}}},
      {"entry 0's table entry, now naming entry 2's package", full, {{8, {0, 0, 0x20, 0}}}},
      {"the entry count", full, {{4, {2}}}},
      {"the last bytes of entry 0, which entry 1 shows",
       leftovers,
       {{0x800 + first.size() - 2, {0x55, 0x0F}}}},
  };
  for (const Case& c : cases) {
    const GameCatalog before = CatalogGameFile(c.game);
    const GameFileInMemory original(c.game);
    const ChangedGameFile changed(original, c.changes);
    const GameCatalog walked = CatalogGameFile(changed, {});
    const Bytes after = ApplyChanges(c.game, c.changes);
    const GameCatalog whole = CatalogGameFile(after);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same number.
    ASSERT_EQ(walked.pictures.size(), whole.pictures.size()) << c.what;
    for (std::size_t p = 0; p < whole.pictures.size(); ++p) {
      const CatalogPicture& got = walked.pictures[p];
      const CatalogPicture& want = whole.pictures[p];
      EXPECT_EQ(got.fault, want.fault) << c.what << ", picture " << p;
      EXPECT_EQ(got.pixelDigest, want.pixelDigest) << c.what << ", picture " << p;
      EXPECT_EQ(std::memcmp(got.palette.entries, want.palette.entries, sizeof got.palette.entries),
                0)
          << c.what << ", picture " << p;
    }
    // Promising every picture as it was must raise a problem in each case. This also shows that
    // the change really alters something, so the agreement above is not between two walks that
    // both missed it.
    EXPECT_TRUE(VerifyPacked(before, walked, AsTheyWere(before)).size() > 0)
        << c.what << ": the change goes unseen";
  }
}

TEST(VerifyPacked, NamesEveryPictureThatWouldNotComeOutAsPromised) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, TbPictureStart(3), CountingPixels(120 * 1024, 4));
  const GameCatalog original = CatalogGameFile(game);
  Bytes packed = game;
  // A single flipped bit in picture 3 and one byte in colour table 7 are the only differences, so
  // exactly two problems are due, one for each picture.
  packed[TbPictureStart(3) + 500] ^= 1;
  packed[TbColourTableStart(7) + 9] = 0x40;  // a colour of TB_007
  const GameCatalog after = CatalogGameFile(GameFileInMemory(packed), {});
  // With no indexes kept by this walk, VerifyPacked has to judge the pixels by digest.
  ASSERT_TRUE(after.pictures[3].indexes.empty());  // it keeps only the digest

  std::vector<PromisedPicture> promised = AsTheyWere(original);
  const std::vector<CheckProblem> problems = VerifyPacked(original, after, promised);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].code, CheckCode::IndexesDiffer);
  EXPECT_EQ(problems[0].picture, 3);
  EXPECT_FALSE(problems[0].asEdited);
  EXPECT_EQ(problems[1].code, CheckCode::ColoursDiffer);
  EXPECT_EQ(problems[1].picture, 7);

  // Promised as edited, the changed picture is right; the one byte must be the edit.
  std::vector<uint8_t> edited = CatalogGameFile(packed).pictures[3].indexes;
  // The promise now carries the digest of the pixels that were packed, with the original palette
  // because picture 3's colours did not change. Only the colour problem of picture 7 is left.
  promised[3] = {true, PixelDigest(edited), PixelDigest(edited), original.pictures[3].palette};
  EXPECT_EQ(VerifyPacked(original, after, promised).size(), 1u);
  // The promise now differs from the packed picture by one bit at 501, so picture 3 is reported
  // again beside picture 7, this time marked as edited.
  edited[501] ^= 1;
  promised[3].pixelDigest = promised[3].storedDigest = PixelDigest(edited);
  const std::vector<CheckProblem> wrongEdit = VerifyPacked(original, after, promised);
  ASSERT_EQ(wrongEdit.size(), 2u);
  EXPECT_TRUE(wrongEdit[0].asEdited);
}

}  // namespace
