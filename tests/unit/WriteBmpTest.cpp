/*
 * Checks the bytes of the BMP files that WriteBmp produces, and the names and paths built for
 * them. The fixture resets the test host and fills the palette; Write then puts the picture size
 * into converterState, calls WriteBmp and hands back the file held in testHost.files. Size and
 * palette reach WriteBmp through converterState and not as arguments, so a test that calls it
 * directly must set the size first. The last two tests make a write fail or be cancelled by
 * setting testHost before the call.
 */
#include "output/WriteBmp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

// Reads a little-endian number from its highest byte down: the bytes 3E 04 00 00 give 0x043E,
// which is 1086. The index is not checked, so the file's size has to be established first.
uint32_t Le(const Bytes& b, std::size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
  return value;
}

class WriteBmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestHost();
    for (int i = 0; i < 256; ++i) {
      // The alpha alternates between 0xFF and 0xFE, so a colour table that wrote a constant in the
      // fourth byte would be noticed.
      converterState.palette.entries[i] = {static_cast<uint8_t>(i), 0x22, 0x33,
                                           static_cast<uint8_t>(i % 2 ? 0xFE : 0xFF)};
    }
  }
  // The result refers to the entry in testHost.files and lasts only as long as that entry. Looking
  // up a name that was not written adds an empty file, which then fails the caller's size check.
  const Bytes& Write(const Bytes& pixels, int32_t width, int32_t height, int32_t colorCount,
                     int32_t index = 0) {
    converterState.imageWidth = width;
    converterState.imageHeight = height;
    EXPECT_EQ(WriteBmp(pixels.data(), "TB_", index, colorCount), 0);
    char suffix[4];
    FormatIndexSuffix(index, suffix);
    return testHost.files[std::string("TB_") + suffix + ".BMP"];
  }
};

TEST(OutputName, IndexesBecomeThreeUpperCaseHexDigits) {
  const std::pair<int32_t, const char*> cases[] = {{0, "000"},    {9, "009"},   {10, "00A"},
                                                   {31, "01F"},   {255, "0FF"}, {0x1A5, "1A5"},
                                                   {0xFFF, "FFF"}};
  for (const auto& [index, expected] : cases) {
    char suffix[4];
    FormatIndexSuffix(index, suffix);
    EXPECT_STREQ(suffix, expected) << index;
  }
}

TEST(OutputName, PathsStartWithTheOutputDirectoryAndMustFit) {
  ResetTestHost();
  char path[kOutputPathSize];
  std::strcpy(converterState.programDirectory, "out/");
  ASSERT_TRUE(BuildOutputPath("BU_", 0x1A5, ".BMP", path));
  EXPECT_STREQ(path, "out/BU_1A5.BMP");
  // 181 characters of directory leave room for "BK_000.BMP" and the NUL; 182 do not.
  std::string directory(180, 'd');
  std::strcpy(converterState.programDirectory, (directory + "/").c_str());
  EXPECT_TRUE(BuildOutputPath("BK_", 0, ".BMP", path));
  std::strcpy(converterState.programDirectory, (directory + "d/").c_str());
  EXPECT_FALSE(BuildOutputPath("BK_", 0, ".BMP", path));
  // A refused path is emptied, so the path built by the call before must not remain in the buffer.
  EXPECT_STREQ(path, "");
}

TEST_F(WriteBmpTest, EightBitRowsArePaddedWithThePicturesFirstBytes) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6};  // 3 x 2: top row 1 2 3
  const Bytes& file = Write(pixels, 3, 2, 256);
  ASSERT_EQ(file.size(), 1086u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // The pixels start at 54 + 256 * 4 = 1078, and two rows of 3 bytes padded to 4 bring the file to
  // 1086.
  const std::pair<std::size_t, uint32_t> fields[] = {{2, 1086}, {10, 1078}, {14, 40}, {18, 3},
                                                     {22, 2},   {46, 256},  {50, 0},  {34, 0}};
  for (const auto& [at, value] : fields) EXPECT_EQ(Le(file, at, 4), value) << at;
  EXPECT_EQ(Le(file, 26, 2), 1u);
  EXPECT_EQ(Le(file, 28, 2), 8u);
  // Colour table: blue, green, red and the alpha byte, not 0.
  EXPECT_EQ((Bytes(file.begin() + 54, file.begin() + 62)),
            (Bytes{0, 0x22, 0x33, 0xFF, 1, 0x22, 0x33, 0xFE}));
  // The bottom row 4 5 6 comes first. Both rows are padded with 1, the first byte of the whole
  // picture, not of their own row.
  EXPECT_EQ((Bytes(file.begin() + 1078, file.end())), (Bytes{4, 5, 6, 1, 1, 2, 3, 1}));
}

TEST_F(WriteBmpTest, TwentyFourBitPadIsTheTopLeftPixelsBlueByte) {
  // Five pixels of 3 bytes make a row of 15, padded to 16, so the file is 54 + 2 * 16 = 86 bytes.
  Bytes pixels(30);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(0x80 + i);
  const Bytes& file = Write(pixels, 5, 2, 0);
  ASSERT_EQ(file.size(), 86u);
  EXPECT_EQ(Le(file, 10, 4), 54u);
  EXPECT_EQ(Le(file, 28, 2), 24u);
  EXPECT_EQ(Le(file, 46, 4), 0u);
  EXPECT_EQ(file[54], 0x80 + 15);  // the bottom row comes first
  EXPECT_EQ(file[54 + 15], 0x80);  // its pad byte
  EXPECT_EQ(file[54 + 16], 0x80);  // then the top row
  EXPECT_EQ(file[85], 0x80);
}

TEST_F(WriteBmpTest, FileSizesOfEveryForm) {
  struct Case {
    int32_t width, height, colours;
    std::size_t size;
  };
  // With sixteen colours the table takes 64 bytes, so the pixels start at 118, and 512 pixels fill
  // 256 bytes a row. A width or height of zero leaves just the headers and the table.
  const Case cases[] = {{640, 448, 256, 287'798},    {704, 384, 256, 271'414},
                        {640, 448, 0, 860'214},      {704, 384, 0, 811'062},
                        {512, 7, 16, 118 + 256 * 7}, {3, 0, 256, 1078},
                        {512, 0, 16, 118},           {5, 0, 0, 54}};
  const Bytes pixels(3 * 704 * 448, 7);
  for (const Case& c : cases) {
    const Bytes& file = Write(pixels, c.width, c.height, c.colours);
    EXPECT_EQ(file.size(), c.size) << c.width << "x" << c.height << " " << c.colours;
    EXPECT_EQ(Le(file, 2, 4), c.size);
    EXPECT_EQ(Le(file, 10, 4), 54u + 4 * static_cast<uint32_t>(c.colours));
  }
}

TEST_F(WriteBmpTest, FilesThatCannotBeWrittenAreReportedAndLeaveNothing) {
  const Bytes pixels(640 * 448, 3);
  converterState.imageWidth = 640;
  converterState.imageHeight = 448;
  testHost.uncreatable.insert("TB_000.BMP");
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 0, 256), -1);
  // The whole file would need 287,798 bytes, so this budget runs out among the pixels; -1 below
  // lifts the limit again.
  testHost.writeBudget = 100'000;  // the disk fills up part-way through the next file
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 1, 256), -1);
  testHost.writeBudget = -1;
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 2, 256), 0);
  EXPECT_EQ(testHost.failedOutputs, (std::vector<std::string>{"TB_000.BMP", "TB_001.BMP"}));
  EXPECT_EQ(WrittenNames(), std::vector<std::string>{"TB_002.BMP"});
  EXPECT_FALSE(testHost.outputOpen);
}

TEST_F(WriteBmpTest, CancelDuringAWriteDiscardsTheFile) {
  const Bytes pixels(640 * 448, 3);
  converterState.imageWidth = 640;
  converterState.imageHeight = 448;
  testHost.cancelled = true;
  // A cancel returns 1, distinct from the -1 of a failure, and is not listed among the failed
  // outputs.
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 0, 256), 1);
  EXPECT_TRUE(testHost.files.empty());
  EXPECT_TRUE(testHost.failedOutputs.empty());
  EXPECT_FALSE(testHost.outputOpen);
}

}  // namespace
