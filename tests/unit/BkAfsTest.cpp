#include <gtest/gtest.h>

#include <thread>

#include "core/ConverterState.h"
#include "extract/DecodeAhead.h"
#include "extract/ExtractFile.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int64_t kBkSize = 48'777'216;

struct Entry {
  uint32_t offset;
  uint32_t size;
  Bytes package;  // stored at offset; may be shorter than size (the rest of the file is zero)
};

// An archive with the given entries; entryCount is the number of entries unless given.
Bytes Archive(const std::vector<Entry>& entries, int32_t entryCount = -1) {
  Bytes file(8);
  PutLe16(file, 4,
          entryCount < 0 ? static_cast<uint32_t>(entries.size())
                         : static_cast<uint32_t>(entryCount));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    PutLe32(file, 8 + 8 * k, entries[k].offset);
    PutLe32(file, 12 + 8 * k, entries[k].size);
  }
  for (const Entry& e : entries) PutBytes(file, e.offset, e.package);
  return file;
}

// A package whose chunks decode to total bytes, the counting pattern from start.
Bytes PackageOfTotal(std::size_t total, uint8_t start = 0, uint8_t storedAlpha = 0x80) {
  return ImagePackage(StoredPalette256(storedAlpha), {},
                      ChunkList({LiteralChunk(CountingPixels(total, start))}, false));
}

Entry EntryAt(uint32_t offset, Bytes package) {
  const auto size = static_cast<uint32_t>(package.size());
  return {offset, size, std::move(package)};
}

// Every case runs three times, with the processors for decoding each entry in place, for decoding
// ahead on one thread and on four: all must give the same.
class BkAfsTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    ResetTestHost();
    converterState.runMode = ModeViewOnly;  // most tests look at the pictures shown, not the files
    SetUsableProcessors(GetParam());
  }
  void TearDown() override { SetUsableProcessors(std::thread::hardware_concurrency()); }
  void Run(const Bytes& file) {
    SetTestInput(file, kBkSize);
    ASSERT_EQ(ExtractFile(), KindBK);
  }
};

TEST_P(BkAfsTest, AnEmptyArchiveReportsNothing) {
  Run(Archive({}));
  EXPECT_TRUE(testHost.progress.empty());
  EXPECT_TRUE(testHost.shown.empty());
}

TEST_P(BkAfsTest, OnlyTheExactWideTotalGivesTheWideGeometry) {
  struct Case {
    std::size_t total;
    int32_t width, height;
  };
  const Case cases[] = {{270'336, 704, 384},
                        {270'335, 640, 448},
                        {270'337, 640, 448},
                        {286'720, 640, 448},
                        {0, 640, 448}};
  std::vector<Entry> entries;
  uint32_t offset = 0x10000;
  for (const Case& c : cases) {
    entries.push_back(EntryAt(offset, PackageOfTotal(c.total)));
    offset += 0x60000;
  }
  Run(Archive(entries));
  ASSERT_EQ(testHost.shown.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(testHost.shown[k].facts.width, cases[k].width) << cases[k].total;
    EXPECT_EQ(testHost.shown[k].facts.height, cases[k].height) << cases[k].total;
  }
}

TEST_P(BkAfsTest, AShortDecodeShowsThePixelsLeftFromThePictureBefore) {
  converterState.runMode = 0;
  // Entry 1 has no chunks: it shows entry 0's pixels through its own colour table.
  Bytes empty = ImagePackage(StoredPalette256(0x7F), {}, ChunkList({}, false));
  Run(Archive({EntryAt(0x1000, PackageOfTotal(286'720, 5)), EntryAt(0x80000, empty)}));
  ASSERT_EQ(WrittenNames(), (std::vector<std::string>{"BK_000.BMP", "BK_001.BMP"}));
  const Bytes& first = testHost.files["BK_000.BMP"];
  const Bytes& second = testHost.files["BK_001.BMP"];
  ASSERT_EQ(first.size(), 287'798u);
  ASSERT_EQ(second.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin() + 1078, first.end(), second.begin() + 1078));
  EXPECT_EQ(first[54 + 3], 0xFF);   // alpha byte of entry 0: stored 0x80
  EXPECT_EQ(second[54 + 3], 0xFE);  // stored 0x7F, still opaque
}

// The colour indexes of an 8-bit 640 x 448 BMP file, top row first.
Bytes TopDownPixels(const Bytes& bmp) {
  Bytes pixels;
  for (std::size_t row = 448; row-- > 0;) {
    const auto start = bmp.begin() + 1078 + static_cast<std::ptrdiff_t>(row * 640);
    pixels.insert(pixels.end(), start, start + 640);
  }
  return pixels;
}

TEST_P(BkAfsTest, ABrokenDecodeLeavesWhatItWroteForThePicturesAfter) {
  converterState.runMode = 0;
  // Entry 1's only chunk promises 1000 bytes but its stream ends after 400 literals: it is skipped,
  // and the pictures after it show its 400 bytes over what entry 0 left.
  Bytes broken = LiteralChunk(Bytes(400, 0xAA));
  PutLe32(broken, 0, 1000);
  const Bytes empty = ImagePackage(StoredPalette256(), {}, ChunkList({}, false));
  Run(Archive({EntryAt(0x1000, PackageOfTotal(286'720, 5)),
               EntryAt(0x80000, ImagePackage(StoredPalette256(), {}, ChunkList({broken}, false))),
               EntryAt(0x90000, empty), EntryAt(0xA0000, PackageOfTotal(16, 9))}));
  ASSERT_EQ(testHost.skipped.size(), 1u);
  EXPECT_EQ(testHost.skipped[0].name, "BK_001");
  EXPECT_EQ(testHost.skipped[0].fault, Fault::ChunkPastInput);
  ASSERT_EQ(WrittenNames(), (std::vector<std::string>{"BK_000.BMP", "BK_002.BMP", "BK_003.BMP"}));

  Bytes expected = CountingPixels(286'720, 5);
  EXPECT_EQ(TopDownPixels(testHost.files["BK_000.BMP"]), expected);
  std::fill_n(expected.begin(), 400, uint8_t{0xAA});
  EXPECT_EQ(TopDownPixels(testHost.files["BK_002.BMP"]), expected);
  const Bytes last = CountingPixels(16, 9);
  std::copy(last.begin(), last.end(), expected.begin());
  EXPECT_EQ(TopDownPixels(testHost.files["BK_003.BMP"]), expected);
}

TEST_P(BkAfsTest, AWidePictureLeavesTheEndOfTheTallerOneBefore) {
  converterState.runMode = 0;
  // 704 x 384 is 16,384 bytes shorter than 640 x 448: an empty entry after the wide one shows the
  // wide picture's bytes, then the last 16,384 of the one before it.
  const Bytes empty = ImagePackage(StoredPalette256(), {}, ChunkList({}, false));
  Run(Archive({EntryAt(0x1000, PackageOfTotal(286'720, 5)),
               EntryAt(0x80000, PackageOfTotal(270'336, 9)), EntryAt(0x100000, empty)}));
  Bytes expected = CountingPixels(286'720, 5);
  const Bytes wide = CountingPixels(270'336, 9);
  std::copy(wide.begin(), wide.end(), expected.begin());
  EXPECT_EQ(TopDownPixels(testHost.files["BK_002.BMP"]), expected);
  const uint8_t* pixels = converterState.pixelBuffer;
  EXPECT_EQ(Bytes(pixels, pixels + expected.size()), expected);
}

TEST_P(BkAfsTest, ACancelKeepsThePixelsOfTheLastPictureTaken) {
  // The entries after the one shown are read and decoded ahead, but a cancel leaves the pixel
  // buffer as the last picture left it, as when the entries are taken one after the other.
  testHost.cancelAfterShows = 1;
  Run(Archive({EntryAt(0x1000, PackageOfTotal(64, 5)), EntryAt(0x2000, PackageOfTotal(64, 77)),
               EntryAt(0x3000, PackageOfTotal(64, 99))}));
  EXPECT_EQ(testHost.shown.size(), 1u);
  const uint8_t* pixels = converterState.pixelBuffer;
  EXPECT_EQ(Bytes(pixels, pixels + 64), CountingPixels(64, 5));
}

TEST_P(BkAfsTest, EntriesAreNumberedByTableOrderAndCountedInProgress) {
  // Stored back to front in the file; bytes 6-7 of the header are not part of the count.
  Bytes file =
      Archive({EntryAt(0x200000, PackageOfTotal(16, 1)), EntryAt(0x1000, PackageOfTotal(16, 2))});
  file[6] = 0x01;
  Run(file);
  ASSERT_EQ(testHost.shown.size(), 2u);
  EXPECT_EQ(testHost.shown[0].name, "BK_000");
  EXPECT_EQ(testHost.shown[1].name, "BK_001");
  EXPECT_EQ(converterState.pixelBuffer[0], 2);  // the last picture was the one at 0x1000
  EXPECT_EQ(testHost.progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}}));
}

TEST_P(BkAfsTest, EntriesBeyondTheLimitsAreSkippedAndTheRestStillComeOut) {
  const Bytes sound = PackageOfTotal(64, 3);
  const uint32_t end = static_cast<uint32_t>(kBkSize);
  std::vector<Entry> entries = {
      {0x1000, 0x8D801, sound},      // larger than the read buffer
      {0x1000, 0x8D800, sound},      // exactly the read buffer: sound
      {end - 0x1000, 0x1001, {}},    // one byte past the end of the file
      {end - 0x1000, 0x1000, {}},    // ends at the end of the file: sound (no chunks)
      {0x1000, 2051, sound},         // too short for its chunk directory
      {0xFFFFFFFF, 0xFFFFFFFF, {}},  // all ones
      EntryAt(0x1000, sound),
  };
  Run(Archive(entries));
  std::vector<std::pair<std::string, Fault>> skipped;
  for (const ReportedSkip& s : testHost.skipped) skipped.emplace_back(s.name, s.fault);
  EXPECT_EQ(skipped,
            (std::vector<std::pair<std::string, Fault>>{{"BK_000", Fault::EntryTooLarge},
                                                        {"BK_002", Fault::EntryPastEnd},
                                                        {"BK_004", Fault::PackageTooShort},
                                                        {"BK_005", Fault::EntryTooLarge}}));
  std::vector<std::string> shown;
  for (const ShownPicture& s : testHost.shown) shown.push_back(s.name);
  EXPECT_EQ(shown, (std::vector<std::string>{"BK_001", "BK_003", "BK_006"}));
  EXPECT_EQ(testHost.progress.size(), entries.size());
}

TEST_P(BkAfsTest, EntriesPastTheTableCapacityAreSkipped) {
  // 513 entries: the table holds 511. Entry 0 is sound; entries 1 to 510 are too large.
  std::vector<Entry> entries(511, Entry{0, 0xFFFFFF, {}});
  entries[0] = EntryAt(0x2000, PackageOfTotal(16));
  Run(Archive(entries, 513));
  ASSERT_EQ(testHost.shown.size(), 1u);
  ASSERT_EQ(testHost.skipped.size(), 512u);
  EXPECT_EQ(testHost.skipped[509].fault, Fault::EntryTooLarge);
  EXPECT_EQ(testHost.skipped[510].name, "BK_1FF");
  EXPECT_EQ(testHost.skipped[510].fault, Fault::EntryBeyondTable);
  EXPECT_EQ(testHost.skipped[511].name, "BK_200");
  // A step is counted for each entry of the table, none for those past it, which are told at once.
  EXPECT_EQ(testHost.progress.size(), 511u);
  EXPECT_EQ(testHost.progress.back(), (std::pair<int32_t, int32_t>{510, 513}));
}

INSTANTIATE_TEST_SUITE_P(, BkAfsTest, ::testing::Values(2u, 3u, 10u),
                         [](const ::testing::TestParamInfo<unsigned>& param) {
                           return "With" + std::to_string(param.param) + "Processors";
                         });

}  // namespace
