// Damaged game files and damaged picture files: the packer walks a damaged game file exactly as the
// converter does (the same pictures, the same skips for the same faults), and its readers refuse
// damaged picture files without reading past them.
#include <gtest/gtest.h>

#include <random>

#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "output/WriteBmp.h"
#include "output/WritePng.h"
#include "pack/edits/ReadBmp.h"
#include "pack/edits/ReadPng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/PackFixtures.h"
#include "tests/support/TestHost.h"

namespace {

struct Damage {
  const char* what;
  std::size_t offset;
  Bytes bytes;  // written over the file at offset
};

// The pictures of a catalog as the converter names them, with their faults.
std::map<std::string, Fault> CatalogFaults(const GameCatalog& catalog) {
  std::map<std::string, Fault> faults;
  for (const CatalogPicture& picture : catalog.pictures) {
    faults[PictureName(kindPrefixTable[catalog.kind], picture.index)] = picture.fault;
  }
  return faults;
}

// What convert makes of a game file: the pictures written, and those skipped with their faults.
std::map<std::string, Fault> ConvertFaults(const Bytes& game, FileSet& written) {
  written = ConvertInMemory(game, OutputBmp);
  std::map<std::string, Fault> faults;
  for (const auto& [name, bytes] : written) faults[name.substr(0, 6)] = Fault::None;
  for (const ReportedSkip& skipped : testHost.skipped) faults[skipped.name] = skipped.fault;
  return faults;
}

void ExpectWalkedAsTheConverterDoes(Bytes game, const std::vector<Damage>& damages) {
  for (const Damage& damage : damages) {
    Bytes damaged = game;
    PutBytes(damaged, damage.offset, damage.bytes);
    FileSet written;
    const std::map<std::string, Fault> converted = ConvertFaults(damaged, written);
    const GameCatalog catalog = CatalogGameFile(damaged);
    EXPECT_EQ(CatalogFaults(catalog), converted) << damage.what;
    EXPECT_FALSE(testHost.skipped.empty()) << damage.what << ": the converter skipped nothing";
    // Every picture that converts is walked to the same pixels and colours: its file packs into
    // the very same game file.
    const PackOutcome outcome = PackGameFile(damaged, catalog, GivenFrom(catalog, written));
    EXPECT_TRUE(outcome.packed == damaged) << damage.what;
  }
}

TEST(DamagedGameFile, BkAfsEntriesAreSkippedAsTheConverterSkipsThem) {
  const Bytes package = BkPackage(CountingPixels(640 * 448));
  const Bytes game = BkArchive({{0x800, package}, {0x100000, package}, {0x200000, package}});
  ExpectWalkedAsTheConverterDoes(
      game, {
                {"an entry past the end of the file", 16, {0x00, 0x00, 0xFF, 0x0F}},
                {"an entry larger than the read buffer", 20, {0x01, 0xD8, 0x08, 0x00}},
                {"an entry too short for its directory", 28, {0x00, 0x08, 0x00, 0x00}},
                {"an entry cut short inside its chunks", 12, {0x00, 0x30, 0x00, 0x00}},
                {"a chunk offset outside the entry", 0x100000 + 2052, {0xFF, 0xFF, 0x7F}},
                {"more entries than the table holds", 4, {0x10, 0x02}},
            });
}

TEST(DamagedGameFile, SpriteRecordsAreSkippedAsTheConverterSkipsThem) {
  const Bytes layout = SpriteLayoutHeader({4, 3, 10, 1, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}}});
  const Bytes game = FcFile({SpriteRecord(layout, CountingPixels(240, 1), 4096),
                             SpriteRecord(layout, CountingPixels(240, 2), 4096)});
  ExpectWalkedAsTheConverterDoes(
      game, {
                {"more tiles than the layout holds", 1024 + 6, {0x2C, 0x01}},
                {"a tile outside the picture", 1024 + 48, {0xF0, 0xFF, 0xF8, 0xFF}},
                {"a tile past the sheet", 1024 + 10, {0x40}},
                {"a record longer than the read buffer", 4096 + 2048 + 12, {0xFF, 0xFF, 0x0F}},
                {"a directory past the record's head", 4096 + 2048, {0x00, 0x02}},
                {"a plain picture larger than the pixel buffer", 1024 + 28, {0xFF, 0xFF}},
            });
}

TEST(DamagedGameFile, PrBinSlotsAreSkippedAsTheConverterSkipsThem) {
  const Bytes game = PrFile({{0, EncodedChunkList(CountingPixels(1024, 3), {1024}, false)},
                             {3, EncodedChunkList(CountingPixels(2560), {2000, 560}, false)},
                             {4, EncodedChunkList(CountingPixels(5120), {5120}, false)}});
  ExpectWalkedAsTheConverterDoes(
      game,
      {
          {"a chunk offset past the file", 0x3A800 + 4, {0xFF, 0xFF, 0xFF}},
          {"a chunk that decodes past the pixel buffer", 0x35000 + 12, {0x00, 0x00, 0x10, 0x00}},
          {"a directory longer than the file", 0x75000, {0xFF, 0xFF}},
      });
}

// Every damaged form of a valid file either reads as a consistent picture or is refused; none
// reads past the file (the sanitizer build checks that).
template <typename Reader>
void ExpectDamagedFilesHandled(const Bytes& valid, Reader read) {
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = valid;
    if (round % 4 == 0) damaged.resize(random() % valid.size());
    for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !damaged.empty(); --flips) {
      damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    }
    const EditedPictureFile file = read(damaged);
    if (file.problem.code != ReadProblemCode::None) continue;
    const EditedPicture& picture = file.picture;
    const auto pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.form == EditedForm::Truecolour) {
      EXPECT_EQ(picture.truecolour.size(), 4 * pixels);
      continue;
    }
    ASSERT_EQ(picture.indexes.size(), pixels) << "round " << round;
    for (const uint8_t index : picture.indexes) ASSERT_LT(index, picture.colours.size());
  }
}

TEST(DamagedPictureFile, ReadersRefuseOrReadConsistently) {
  ResetTestHost();
  converterState.imageWidth = 13;
  converterState.imageHeight = 7;
  const Bytes pixels = CountingPixels(3 * 13 * 7);  // enough for the 24-bit form too
  ASSERT_EQ(WriteBmp(pixels.data(), "TB_", 0, 256), 0);
  ASSERT_EQ(WriteBmp(pixels.data(), "TB_", 1, 0), 0);
  ExpectDamagedFilesHandled(testHost.files.at("TB_000.BMP"), ReadBmp);
  ExpectDamagedFilesHandled(testHost.files.at("TB_001.BMP"), ReadBmp);
  if (PngAvailable()) {
    ASSERT_EQ(WritePng(pixels.data(), "TB_", 2, 256), 0);
    ExpectDamagedFilesHandled(testHost.files.at("TB_002.png"), ReadPng);
  }
}

}  // namespace
