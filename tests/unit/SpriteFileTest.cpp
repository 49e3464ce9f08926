#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int64_t kBuSize = 3'624'960;
constexpr int64_t kFcSize = 3'096'576;
constexpr uint32_t kLongestRecord = 0x8D800;

uint32_t RecordLength(uint32_t endOffset) { return (endOffset + 0x1001) & ~0x7FFu; }

// A record: colour table, layout, and a sheet stored as one literal chunk. endOffset replaces the
// end entry's offset when given.
Bytes Record(const SpriteLayout& layout, const Bytes& sheet, int64_t endOffset = -1) {
  Bytes record = ImagePackage(StoredPalette256(), SpriteLayoutHeader(layout),
                              ChunkList({LiteralChunk(sheet)}, true));
  if (endOffset >= 0) PutLe24(record, 2048 + 8, static_cast<uint32_t>(endOffset));
  return record;
}

// A record with no chunks whose length is exactly length (a multiple of 2048, at least 4096).
Bytes FillerRecord(uint32_t length) {
  Bytes record = ImagePackage(StoredPalette256(), {}, ChunkList({}, true));
  PutLe24(record, 2048 + 4, length == 4096 ? 0 : length - 0x1001);
  return record;
}

struct SpriteFile {
  Bytes bytes;
  int fillerRecords = 0;
};

// Lays the records end to end from byte 0 and fills the rest of the file with records, so that
// the walk ends exactly at the end of the file.
SpriteFile LayOut(const std::vector<Bytes>& records, int64_t fileSize) {
  SpriteFile file;
  uint32_t position = 0;
  for (const Bytes& record : records) {
    PutBytes(file.bytes, position, record);
    const uint32_t count = record[2048] | record[2049] << 8;
    position += RecordLength(record[2052 + 4 * count] | record[2053 + 4 * count] << 8 |
                             record[2054 + 4 * count] << 16);
  }
  while (position < fileSize) {
    uint32_t length = static_cast<uint32_t>(std::min<int64_t>(fileSize - position, kLongestRecord));
    if (fileSize - position - length > 0 && fileSize - position - length < 4096) length -= 4096;
    PutBytes(file.bytes, position, FillerRecord(length));
    position += length;
    ++file.fillerRecords;
  }
  return file;
}

std::vector<std::string> ShownNames() {
  std::vector<std::string> names;
  for (const ShownPicture& s : testHost.shown) names.push_back(s.name);
  return names;
}

class SpriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestHost();
    converterState.runMode = ModeViewOnly;
  }
  void Run(const SpriteFile& file, int64_t size) {
    SetTestInput(file.bytes, size);
    ExtractFile();
  }
};

const SpriteLayout kOneTile = {4, 2, 8, 0, {{0, 0}}};

TEST_F(SpriteFileTest, PicturesAreNumberedThroughTheFileWithPlainPicturesAfterTheirSprite) {
  SpriteLayout twoStrips = kOneTile, oneStrip = kOneTile;
  twoStrips.plainStrips = 2;
  oneStrip.plainStrips = 1;
  const SpriteFile file =
      LayOut({Record(twoStrips, CountingPixels(8 * 40)), Record(kOneTile, CountingPixels(16)),
              Record(oneStrip, CountingPixels(8 * 24))},
             kFcSize);
  Run(file, kFcSize);
  const std::vector<std::string> names = ShownNames();
  ASSERT_EQ(names.size(), 5u + file.fillerRecords);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"FC_000", "FC_001", "FC_002", "FC_003", "FC_004"}));
  const auto& shown = testHost.shown;
  EXPECT_EQ(shown[0].facts.width, 224);
  EXPECT_EQ(shown[0].facts.height, 192);
  EXPECT_EQ(shown[1].facts.width, 8);
  EXPECT_EQ(shown[1].facts.height, 32);
  EXPECT_EQ(shown[4].facts.height, 16);
  EXPECT_EQ(testHost.progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
}

TEST_F(SpriteFileTest, PlainPictureIsTheTopOfTheSheet) {
  converterState.runMode = 0;
  const SpriteLayout layout = {4, 2, 12, 3, {{0, 0}}};
  const Bytes sheet = CountingPixels(12 * 50, 9);
  Run(LayOut({Record(layout, sheet)}, kBuSize), kBuSize);
  ASSERT_EQ(testHost.files.count("BU_000.BMP"), 1u);
  const Bytes& sprite = testHost.files["BU_000.BMP"];
  EXPECT_EQ(sprite.size(), 1078u + 448 * 320);
  const Bytes& plain = testHost.files["BU_001.BMP"];
  ASSERT_EQ(plain.size(), 1078u + 12 * 48);
  for (int row = 0; row < 48; ++row) {  // the file stores the bottom row first
    const auto stored = plain.begin() + 1078 + (47 - row) * 12;
    EXPECT_TRUE(std::equal(stored, stored + 12, sheet.begin() + row * 12)) << row;
  }
  // The sprite's one tile comes from the first band below the plain picture: sheet row 48.
  const std::size_t topRow = 1078 + std::size_t{448} * 319;
  EXPECT_TRUE(
      std::equal(sprite.begin() + topRow, sprite.begin() + topRow + 4, sheet.begin() + 48 * 12));
}

TEST_F(SpriteFileTest, RecordLengthRoundsPastTheEndEntryToTheNext2048) {
  struct Case {
    uint32_t endOffset;
    uint32_t length;
  };
  const Case cases[] = {{2046, 4096}, {2047, 6144}, {2048, 6144}, {4094, 6144}, {4095, 8192}};
  for (const Case& c : cases) {
    ResetTestHost();
    converterState.runMode = ModeViewOnly;
    SpriteLayout marked = kOneTile;
    marked.plainStrips = 1;  // only the second record has a plain picture
    Bytes file = Record(kOneTile, CountingPixels(16), c.endOffset);
    file.resize(c.length);
    const SpriteFile second = LayOut({Record(marked, CountingPixels(8 * 18))}, kBuSize - c.length);
    PutBytes(file, c.length, second.bytes);
    Run({file, 0}, kBuSize);
    ASSERT_GE(testHost.shown.size(), 3u) << c.endOffset;
    EXPECT_EQ(testHost.shown[2].facts.width, 8)
        << "the second record's plain picture, E " << c.endOffset;
  }
}

TEST_F(SpriteFileTest, ALastRecordThatRunsPastTheEndIsStillDecodedFromWhatWasRead) {
  // The last record starts 8192 bytes before the end and claims 16384 bytes; its chunks lie inside
  // the file, so its picture comes out, and the walk ends there.
  const uint32_t start = static_cast<uint32_t>(kFcSize) - 8192;
  Bytes file = LayOut({}, start).bytes;
  PutBytes(file, start, Record(kOneTile, CountingPixels(16), 16384 - 0x1001));
  Run({file, 0}, kFcSize);
  ASSERT_FALSE(testHost.shown.empty());
  EXPECT_TRUE(testHost.skipped.empty());
  EXPECT_EQ(converterState.pixelBuffer[0], 0);  // CountingPixels from 0: the last sheet decoded
  EXPECT_EQ(converterState.pixelBuffer[15], 15);
}

TEST_F(SpriteFileTest, DamagedRecordsAreSkippedAndTheWalkGoesOn) {
  SpriteLayout withPlain = kOneTile;
  withPlain.plainStrips = 1;
  Bytes manyChunks = Record(withPlain, CountingPixels(8 * 18));
  PutLe16(manyChunks, 2048, 511);                      // the directory cannot fit the head
  PutLe24(manyChunks, 2052 + 4 * 511, 6144 - 0x1001);  // its end entry still says 6144
  Bytes tooLong = Record(kOneTile, CountingPixels(16), kLongestRecord);  // one 2048 past the limit
  SpriteLayout badTile = withPlain;
  badTile.placements = {
      {0, 320 << 3}};  // below the picture: the sprite goes, the plain picture stays
  SpriteLayout hugePlain = kOneTile;
  hugePlain.plainStrips = 255;
  hugePlain.stride = 0xFFFF;  // 4080 rows of 65535 bytes do not fit the pixel buffer
  hugePlain.tileWidth = 0;

  Bytes file = manyChunks;
  file.resize(6144);
  PutBytes(file, 6144, tooLong);
  const uint32_t third = 6144 + RecordLength(kLongestRecord);
  PutBytes(file, third, Record(badTile, CountingPixels(8 * 18)));
  PutBytes(file, third + 4096, Record(hugePlain, CountingPixels(16)));
  const SpriteFile rest = LayOut({Record(kOneTile, CountingPixels(16))}, kBuSize - third - 8192);
  PutBytes(file, third + 8192, rest.bytes);
  Run({file, 0}, kBuSize);

  std::vector<std::pair<std::string, Fault>> skipped;
  for (const ReportedSkip& s : testHost.skipped) skipped.emplace_back(s.name, s.fault);
  EXPECT_EQ(skipped,
            (std::vector<std::pair<std::string, Fault>>{{"BU_000", Fault::RecordDirectoryTooLarge},
                                                        {"BU_001", Fault::RecordDirectoryTooLarge},
                                                        {"BU_002", Fault::RecordTooLarge},
                                                        {"BU_003", Fault::TileOutsidePicture},
                                                        {"BU_006", Fault::PlainPictureTooLarge}}));
  const std::vector<std::string> names = ShownNames();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"BU_004", "BU_005", "BU_007"}));
}

}  // namespace
