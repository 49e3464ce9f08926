/*
 * Builds synthetic PR.BIN images in memory, runs ExtractFile on them and checks what the test host
 * recorded: progress steps, shown pictures and skipped slots. PrFile lays out nine slots from the
 * offset tables, and a test then overwrites single fields or tables before handing the file to
 * Run. The host and converterState are shared by all tests, so SetUp resets the host and sets the
 * run mode before each one.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int64_t kPrSize = 579'584;
constexpr uint32_t kSlotBlock[9] = {0x00000, 0x12000, 0x18800, 0x35000, 0x3A800,
                                    0x49000, 0x5A800, 0x6C800, 0x75000};
constexpr uint32_t kSixteenColourTable = 0x8B000;
constexpr uint32_t kUnreadTables[] = {0x8B500, 0x8B900};
// Slots 0 and 1 share one table; the 0 for slot 2 means it has none, and no picture or skip is
// expected for it.
constexpr uint32_t kSlotTable[9] = {0x8B000, 0x8B000, 0,       0x8CD00, 0x8B100,
                                    0x8BD00, 0x8C100, 0x8C500, 0x8C900};

// A PR.BIN whose slot k decodes to totals[k] bytes of the value k, with opaque colour tables.
Bytes PrFile(const std::array<std::size_t, 9>& totals) {
  Bytes file(kPrSize);
  for (int k = 0; k < 9; ++k) {
    PutBytes(file, kSlotBlock[k], ChunkList({RunChunk(static_cast<uint8_t>(k), totals[k])}, false));
    if (kSlotTable[k] != 0) PutBytes(file, kSlotTable[k], StoredPalette256());
  }
  // Filled with another argument than the slots' own tables, so that the translucent check can
  // notice a slot that takes its colours from here.
  for (uint32_t unread : kUnreadTables) PutBytes(file, unread, StoredPalette256(0x10));
  return file;
}

class PrBinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestHost();
    converterState.runMode = ModeViewOnly;
  }
  void Run(const Bytes& file) {
    SetTestInput(file, kPrSize);
    ASSERT_EQ(ExtractFile(), KindPR);
  }
};

TEST_F(PrBinTest, NineStepsEightPicturesAndHeightsFromTheTotals) {
  // Height is the total divided by the bytes in a row, rounded down. Slot 1 packs two pixels a
  // byte, so 5120 / 256 = 20 rows; slot 5 gives 70000 / 512 = 136, dropping the part row.
  Run(PrFile({73'728, 512 * 10, 999, 22'528, 73'728, 70'000, 512, 0, 512 * 3}));
  std::vector<std::pair<int32_t, int32_t>> steps;
  for (int32_t k = 0; k < 9; ++k) steps.emplace_back(k, 9);
  EXPECT_EQ(testHost.progress, steps);

  struct Expected {
    const char* name;
    int32_t width, height, colours;
  };
  // PR_002 is absent although progress counts its step: names keep the slot number, so the later
  // ones don't move up.
  const Expected expected[] = {{"PR_000", 512, 288, 16},  {"PR_001", 512, 20, 16},
                               {"PR_003", 256, 88, 256},  {"PR_004", 512, 144, 256},
                               {"PR_005", 512, 136, 256}, {"PR_006", 512, 1, 256},
                               {"PR_007", 512, 0, 256},   {"PR_008", 512, 3, 256}};
  ASSERT_EQ(testHost.shown.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const PictureFacts& facts = testHost.shown[i].facts;
    EXPECT_EQ(testHost.shown[i].name, expected[i].name);
    EXPECT_EQ(facts.width, expected[i].width) << expected[i].name;
    EXPECT_EQ(facts.height, expected[i].height) << expected[i].name;
    EXPECT_EQ(facts.colorCount, expected[i].colours) << expected[i].name;
    EXPECT_FALSE(facts.translucent) << "tables in blocks 11 and 12 are never used";
  }
}

TEST_F(PrBinTest, BothSixteenColourSlotsTakeTheirColoursFromBlockNine) {
  Bytes file = PrFile({256, 256, 0, 256, 512, 512, 512, 512, 512});
  Bytes table(64);
  for (int i = 0; i < 16; ++i)
    table[4 * i] = static_cast<uint8_t>(0x40 + i), table[4 * i + 3] = 0x80;
  PutBytes(file, kSixteenColourTable, table);
  testHost.keepDisplays = true;
  // keepDisplays has to be set before this call, as the pixels are checked from what the host kept
  // during the run.
  Run(file);
  // Every byte of slot 1 is 0x01: the left pixel, in the low nibble, is entry 1 and the right one
  // entry 0, and both slots show the reds of block 9.
  for (int slot = 0; slot < 2; ++slot) {
    const Bytes& display = testHost.shown[slot].display;
    EXPECT_EQ(display[2], 0x40 + slot) << slot;
    EXPECT_EQ(display[5], 0x40) << slot;
    EXPECT_EQ(testHost.shown[slot].facts.bmpBitCount, 4);
  }
}

TEST_F(PrBinTest, SlotsBeyondTheBuffersAreSkipped) {
  Bytes file = PrFile({256, 256, 0, 256, 512, 512, 512, 512, 512});
  PutLe24(file, kSlotBlock[3] + 4, static_cast<uint32_t>(kPrSize));  // chunk offset past the file
  // 0x8D801 is one byte more than 0x8D800, the file's own size.
  PutBytes(file, kSlotBlock[0],
           ChunkList({RunChunk(0, 0x8D801)}, false));  // larger than the buffer
  PutLe16(file, kSlotBlock[8], 0xFFFF);                // 65535 entries run past the end of the file
  Run(file);
  std::vector<std::pair<std::string, Fault>> skipped;
  for (const ReportedSkip& s : testHost.skipped) skipped.emplace_back(s.name, s.fault);
  EXPECT_EQ(skipped,
            (std::vector<std::pair<std::string, Fault>>{{"PR_000", Fault::PixelBufferFull},
                                                        {"PR_003", Fault::ChunkOffsetOutside},
                                                        {"PR_008", Fault::DirectoryPastData}}));
  // Nine slots less the three skipped and slot 2: a bad slot doesn't stop those after it.
  EXPECT_EQ(testHost.shown.size(), 5u);
}

}  // namespace
