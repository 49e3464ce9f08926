/*
 * Checks how picture files are named and what bytes a BMP holds, with a test host standing in for
 * the disk. The naming tests call pure functions. The others go through a fixture that resets the
 * host and fills the shared palette, and they set the picture's size in converterState before
 * WriteBmp reads the pixels. What was written, what failed and whether an output is still open are
 * then read back from testHost.
 */
#include "output/WriteBmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

// Reads `bytes` bytes at `at`, lowest first, by shifting them in from the highest down: 3E 04
// gives 0x04, then 0x043E, which is 1086.
uint32_t Le(const Bytes& b, std::size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
  return value;
}

class WriteBmpTest : public ::testing::Test {
 protected:
  // Blue is the entry's own index and the alpha byte alternates between 0xFF and 0xFE, so a
  // shifted table or a constant alpha byte would show in the file.
  void SetUp() override {
    ResetTestHost();
    for (int i = 0; i < 256; ++i) {
      converterState.palette.entries[i] = {static_cast<uint8_t>(i), 0x22, 0x33,
                                           static_cast<uint8_t>(i % 2 ? 0xFE : 0xFF)};
    }
  }
  // Writes one picture and returns its bytes as they lie in testHost. A colorCount of 0 means
  // 24-bit pixels, so `pixels` must then hold three bytes for each pixel.
  const Bytes& Write(const Bytes& pixels, int32_t width, int32_t height, int32_t colorCount,
                     int32_t index = 0) {
    converterState.imageWidth = width;
    converterState.imageHeight = height;
    EXPECT_EQ(WriteBmp(pixels.data(), "TB_", index, colorCount), 0);
    return testHost.files[PictureName("TB_", index, PictureFileForm::Bmp)];
  }
};

TEST(OutputName, IndexesBecomeThreeUpperCaseHexDigitsAfterThePrefix) {
  const struct {
    const char* prefix;
    int32_t index;
    std::optional<PictureFileForm> form;
    const char* name;
  } cases[] = {
      {"BK_", 0, {}, "BK_000"},
      {"TB_", 9, PictureFileForm::Bmp, "TB_009.BMP"},
      {"BU_", 10, PictureFileForm::Png, "BU_00A.png"},
      {"BK_", 31, PictureFileForm::Bmp, "BK_01F.BMP"},
      {"FC_", 255, {}, "FC_0FF"},
      {"BU_", 0x1A5, PictureFileForm::Bmp, "BU_1A5.BMP"},
      {"PR_", 0xFFF, PictureFileForm::Png, "PR_FFF.png"},
      // No three digits hold these: a skipped BK.AFS entry past its table is named so.
      {"BK_", 0x1000, {}, "BK_???"},
      {"BK_", -1, {}, "BK_???"},
  };
  // The index is printed on failure because several rows share a prefix.
  for (const auto& c : cases) EXPECT_EQ(PictureName(c.prefix, c.index, c.form), c.name) << c.index;
}

TEST(OutputName, ReadsBackTheNamesOfFilesInAnyCase) {
  const struct {
    const char* name;
    int32_t index;  // -1: no picture file of BK.AFS
    PictureFileForm form;
  } cases[] = {
      {"BK_01F.BMP", 0x1F, PictureFileForm::Bmp},
      {"bk_01f.png", 0x1F, PictureFileForm::Png},
      {"BK_A0C.PNG", 0xA0C, PictureFileForm::Png},
      {"Bk_00a.Bmp", 10, PictureFileForm::Bmp},
      {"BU_01F.BMP", -1, {}},      // another kind's
      {"BK_01F.gif", -1, {}},      // no form of ours
      {"BK_01F", -1, {}},          // no extension
      {"BK_1F.BMP", -1, {}},       // two digits
      {"BK_001F.BMP", -1, {}},     // four
      {"BK_0G1.BMP", -1, {}},      // no hexadecimal digit
      {"BK_???.BMP", -1, {}},      // the name of no file
      {"BK_01F.BMP.bak", -1, {}},  // more after the extension
      {"xBK_01F.BMP", -1, {}},     // more before the prefix
  };
  for (const auto& c : cases) {
    const std::optional<NamedPicture> named = ReadPictureName(c.name, "BK_");
    // A row with index -1 expects no result at all; the ASSERT stops the test here, before an
    // empty optional could be read below.
    ASSERT_EQ(named.has_value(), c.index >= 0) << c.name;
    if (!named) continue;
    EXPECT_EQ(named->index, c.index) << c.name;
    EXPECT_EQ(named->form, c.form) << c.name;
  }
  // Every name that the converter gives reads back as its picture.
  for (int32_t index = 0; index <= 0xFFF; ++index) {
    for (const PictureFileForm form : {PictureFileForm::Bmp, PictureFileForm::Png}) {
      const std::optional<NamedPicture> named =
          ReadPictureName(PictureName("TB_", index, form), "TB_");
      // Stops at the first name that does not read back, instead of reading an empty optional.
      ASSERT_TRUE(named.has_value()) << index;
      EXPECT_EQ(named->index, index);
      EXPECT_EQ(named->form, form);
    }
  }
}

TEST(OutputName, PathsStartWithTheOutputDirectoryAndMustFit) {
  char path[kOutputPathSize];
  ASSERT_TRUE(BuildOutputPath("out/", "BU_", 0x1A5, PictureFileForm::Bmp, path));
  EXPECT_STREQ(path, "out/BU_1A5.BMP");
  ASSERT_TRUE(BuildOutputPath("", "PR_", 1, PictureFileForm::Png, path));
  EXPECT_STREQ(path, "PR_001.png");
  // 181 characters of directory leave room for "BK_000.BMP" and the NUL; 182 do not.
  const std::string directory = std::string(180, 'd') + "/";
  EXPECT_TRUE(BuildOutputPath(directory.c_str(), "BK_", 0, PictureFileForm::Bmp, path));
  // The longest path that fits fills the buffer: 181 + 10 characters and the NUL make 192 bytes.
  EXPECT_EQ(std::strlen(path), kOutputPathSize - 1);
  const std::string longer = "d" + directory;
  EXPECT_FALSE(BuildOutputPath(longer.c_str(), "BK_", 0, PictureFileForm::Bmp, path));
  // A path that does not fit leaves an empty string, not the one built by the call before.
  EXPECT_STREQ(path, "");
}

TEST_F(WriteBmpTest, EightBitRowsArePaddedWithThePicturesFirstBytes) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6};  // 3 x 2: top row 1 2 3
  const Bytes& file = Write(pixels, 3, 2, 256);
  // 14 + 40 bytes of headers and 256 * 4 of colour table put the pixels at 1078; two rows of 3
  // bytes, each padded to 4, make 1086.
  ASSERT_EQ(file.size(), 1086u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // Each pair is an offset in the file and the 32-bit value there: file size, pixel offset, header
  // size, width, height, colours used, important colours and image size, the last left at 0.
  const std::pair<std::size_t, uint32_t> fields[] = {{2, 1086}, {10, 1078}, {14, 40}, {18, 3},
                                                     {22, 2},   {46, 256},  {50, 0},  {34, 0}};
  for (const auto& [at, value] : fields) EXPECT_EQ(Le(file, at, 4), value) << at;
  EXPECT_EQ(Le(file, 26, 2), 1u);
  EXPECT_EQ(Le(file, 28, 2), 8u);
  // Colour table: blue, green, red and the alpha byte, not 0.
  EXPECT_EQ((Bytes(file.begin() + 54, file.begin() + 62)),
            (Bytes{0, 0x22, 0x33, 0xFF, 1, 0x22, 0x33, 0xFE}));
  // The bottom row 4 5 6 comes first, and both rows are padded with 1, the first byte of the whole
  // picture and not of their own row.
  EXPECT_EQ((Bytes(file.begin() + 1078, file.end())), (Bytes{4, 5, 6, 1, 1, 2, 3, 1}));
}

TEST_F(WriteBmpTest, TwentyFourBitPadIsTheTopLeftPixelsBlueByte) {
  Bytes pixels(30);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(0x80 + i);
  const Bytes& file = Write(pixels, 5, 2, 0);
  // Five pixels take 15 bytes, padded to 16, so two rows after the 54 bytes of headers end at 86.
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
  // Rows at 16 colours hold two pixels to a byte, so 512 pixels take 256 bytes after 54 + 16 * 4 =
  // 118. A height of 0 leaves just the headers and the colour table.
  const Case cases[] = {{640, 448, 256, 287'798},    {704, 384, 256, 271'414},
                        {640, 448, 0, 860'214},      {704, 384, 0, 811'062},
                        {512, 7, 16, 118 + 256 * 7}, {3, 0, 256, 1078},
                        {512, 0, 16, 118},           {5, 0, 0, 54}};
  // Large enough for the widest and the tallest case at three bytes a pixel, so that one buffer
  // serves them all.
  const Bytes pixels(3 * 704 * 448, 7);
  for (const Case& c : cases) {
    const Bytes& file = Write(pixels, c.width, c.height, c.colours);
    EXPECT_EQ(file.size(), c.size) << c.width << "x" << c.height << " " << c.colours;
    EXPECT_EQ(Le(file, 2, 4), c.size);
    // The pixel offset moves by four bytes for each colour: 54 + 4 * 16 = 118, and 54 when there
    // is no table.
    EXPECT_EQ(Le(file, 10, 4), 54u + 4 * static_cast<uint32_t>(c.colours));
  }
}

TEST_F(WriteBmpTest, FilesThatCannotBeWrittenAreReportedWithWhyAndLeaveNothing) {
  const Bytes pixels(640 * 448, 3);
  converterState.imageWidth = 640;
  converterState.imageHeight = 448;
  // The first failure comes at creation, before a byte is written.
  testHost.uncreatable.insert("TB_000.BMP");
  testHost.outputError = {.code = 13};
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 0, 256), -1);
  // The whole file would take 287,798 bytes, so this budget runs out after the headers and among
  // the pixels.
  testHost.writeBudget = 100'000;  // the disk fills up part-way through the next file
  testHost.outputError = {.code = 28};
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 1, 256), -1);
  testHost.writeBudget = -1;
  // With the budget lifted the next picture is written normally: an earlier failure does not carry
  // over.
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 2, 256), 0);
  EXPECT_EQ(testHost.failedOutputs, (std::vector<std::string>{"TB_000.BMP", "TB_001.BMP"}));
  // Why each failed is the host's own account, handed back by the core with the file.
  EXPECT_EQ(testHost.failedOutputErrors, (std::vector<SystemError>{{.code = 13}, {.code = 28}}));
  EXPECT_EQ(WrittenNames(), std::vector<std::string>{"TB_002.BMP"});
  EXPECT_FALSE(testHost.outputOpen);
}

TEST_F(WriteBmpTest, CancelDuringAWriteDiscardsTheFile) {
  const Bytes pixels(640 * 448, 3);
  converterState.imageWidth = 640;
  converterState.imageHeight = 448;
  testHost.cancelled = true;
  // A cancel returns 1, apart from the -1 of a failure, and is not entered among the failed
  // outputs.
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 0, 256), 1);
  EXPECT_TRUE(testHost.files.empty());
  EXPECT_TRUE(testHost.failedOutputs.empty());
  EXPECT_FALSE(testHost.outputOpen);
}

}  // namespace
