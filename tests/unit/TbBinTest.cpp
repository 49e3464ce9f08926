/*
 * Builds a TB.BIN image with 22 pictures followed by their 22 colour tables, runs it through
 * ExtractFile, and checks the pictures shown and the BMP files written. Each picture gets
 * different starting pixels, so a wrong offset shows up in the bytes.
 */
#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

constexpr int64_t kTbSize = 2'672'640;
constexpr std::size_t kPictureStride = 122'880;
// The pixels fill everything before this: 21 x 122880 + 69120 = 2649600.
constexpr std::size_t kFirstTable = 2'649'600;

// TB.BIN with picture j's pixels counting from j, opaque tables, and 0xEE in the unread tail.
Bytes TbFile() {
  Bytes file(kTbSize, 0xEE);
  for (std::size_t j = 0; j < 22; ++j) {
    const std::size_t bytes = j == 21 ? 69'120 : kPictureStride;
    PutBytes(file, j * kPictureStride, CountingPixels(bytes, static_cast<uint8_t>(j)));
    PutBytes(file, kFirstTable + 1024 * j, StoredPalette256());
  }
  return file;
}

class TbBinTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTestHost(); }
  void Run(const Bytes& file) {
    SetTestInput(file, kTbSize);
    ASSERT_EQ(ExtractFile(), KindTB);
  }
};

TEST_F(TbBinTest, TwentyTwoPicturesWithTheLastOneShorter) {
  Run(TbFile());
  ASSERT_EQ(testHost.shown.size(), 22u);
  ASSERT_EQ(testHost.progress.size(), 22u);
  for (int32_t j = 0; j < 22; ++j) {
    EXPECT_EQ(testHost.progress[j], (std::pair<int32_t, int32_t>{j, 22}));
    EXPECT_EQ(testHost.shown[j].facts.width, 120);
    EXPECT_EQ(testHost.shown[j].facts.height, j == 21 ? 576 : 1024);
  }
  // The last picture ends where the colour tables begin: its bottom row is the pixels' last bytes.
  const Bytes& last = testHost.files["TB_015.BMP"];
  // File numbers are hexadecimal, so picture 21 is TB_015.
  ASSERT_EQ(last.size(), 1078u + 120 * 576);
  const Bytes expected = CountingPixels(69'120, 21);
  // BMP rows run bottom to top, so the picture's last 120 bytes come straight after the header.
  EXPECT_TRUE(std::equal(last.begin() + 1078, last.begin() + 1078 + 120, expected.end() - 120));
}

TEST_F(TbBinTest, EachPictureTakesOnlyItsOwnColourTable) {
  Bytes file = TbFile();
  PutBytes(file, kFirstTable + 1024 * 3, StoredPalette256(0x10));  // translucent
  Run(file);
  for (int32_t j = 0; j < 22; ++j) {
    EXPECT_EQ(testHost.shown[j].facts.translucent, j == 3) << j;
  }
  // Blended pixels take 3 bytes, so a row of 120 is 360 bytes, with no colour table in the file.
  EXPECT_EQ(testHost.files["TB_003.BMP"].size(), 54u + 360 * 1024);
}

}  // namespace
