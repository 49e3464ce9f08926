// The new game file as packing builds it: changes put over the game file, read back through them,
// and checked picture by picture by digest.
#include <gtest/gtest.h>

#include "pack/ChangedGameFile.h"
#include "pack/VerifyPacked.h"
#include "tests/pack/PackFixtures.h"
#include "tests/support/GameFileBuilder.h"

namespace {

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
    for (const auto& [from, count] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 100}, {9, 3}, {14, 20}, {37, 1}, {49, 2}, {95, 5}}) {
      Bytes read(count);
      changed.Read(from, read);
      EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin() + from))
          << "after the write at " << write.offset << ", bytes " << from << " on";
    }
  }
  const std::vector<FileChange> changes = changed.Changes();
  ASSERT_EQ(changes.size(), 3u);  // 8 to 38, 50, 99
  EXPECT_EQ(changes[0].offset, 8u);
  EXPECT_EQ(changes[0].bytes.size(), 30u);
  EXPECT_TRUE(ApplyChanges(game, changes) == expected);
  EXPECT_TRUE(ApplyChanges(game, ChangedGameFile(original, changes).Changes()) == expected);
}

TEST(VerifyPacked, NamesEveryPictureThatWouldNotComeOutAsPromised) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, 3 * 0x1E000, CountingPixels(120 * 1024, 4));
  const GameCatalog original = CatalogGameFile(game);
  Bytes packed = game;
  packed[3 * 0x1E000 + 500] ^= 1;
  packed[0x286E00 + 7 * 1024 + 9] = 0x40;  // a colour of TB_007
  const GameCatalog after = CatalogGameFile(GameFileInMemory(packed), {});
  ASSERT_TRUE(after.pictures[3].indexes.empty());  // it keeps only the digest

  std::vector<const EditJudgement*> rebuilt(original.pictures.size(), nullptr);
  const std::vector<std::string> problems = VerifyPacked(original, after, rebuilt);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0],
            "TB_003: the rebuilt file would not give it back as it was: its colour indexes would "
            "differ");
  EXPECT_EQ(problems[1],
            "TB_007: the rebuilt file would not give it back as it was: its colours would differ");

  // Promised as edited, the changed picture is right; the one byte must be the edit.
  EditJudgement edit;
  edit.verdict = EditVerdict::Changed;
  edit.pixelsChanged = true;
  edit.indexes = CatalogGameFile(packed).pictures[3].indexes;
  edit.palette = original.pictures[3].palette;
  rebuilt[3] = &edit;
  EXPECT_EQ(VerifyPacked(original, after, rebuilt).size(), 1u);
  edit.indexes[501] ^= 1;
  EXPECT_EQ(VerifyPacked(original, after, rebuilt).size(), 2u);
}

}  // namespace
