/*
 * Runs EmitImage on small pictures and checks both results: the pixels shown on the display and
 * the BMP bytes handed to the test host. The palette, picture size, background and run mode travel
 * through the shared converterState, while testHost collects what comes out. A palette that counts
 * as opaque gives an indexed file, and a translucent one gives a blended 24-bit file. The last
 * tests cover jobs that write nothing, are cancelled or have too long a path.
 */
#include "output/EmitImage.h"

#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

class EmitImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestHost();
    // Shown reads the display bytes, so they have to be kept; a test that resets the host again
    // must set this again or call SetUp.
    testHost.keepDisplays = true;
    // Entry i: blue i, green 100, red 255 - i, opaque.
    for (int i = 0; i < 256; ++i) {
      converterState.palette.entries[i] = {static_cast<uint8_t>(i), 100,
                                           static_cast<uint8_t>(255 - i), 255};
    }
  }
  int Emit(Bytes& pixels, int32_t width, int32_t height, int32_t colours = 256) {
    converterState.imageWidth = width;
    converterState.imageHeight = height;
    return EmitImage(pixels.data(), "BK_", 0, colours);
  }
  const Bytes& File() { return testHost.files["BK_000.BMP"]; }
  // Blue, green, red of display pixel (x, y).
  Bytes Shown(int x, int y) {
    const Bytes& d = testHost.shown.back().display;
    // A display row is 640 pixels of 3 bytes, 1920 in all, with the top row first, unlike the BMP
    // file.
    const auto at = d.begin() + y * 1920 + 3 * x;
    return Bytes(at, at + 3);
  }
};

TEST_F(EmitImageTest, OpaquePalettesKeepTheirIndexes) {
  // Alpha 254 still counts as opaque; the next test shows that 253 does not.
  for (uint8_t alpha : {uint8_t{255}, uint8_t{254}}) {
    ResetTestHost();
    SetUp();
    converterState.palette.entries[7].alpha = alpha;
    Bytes pixels = CountingPixels(8 * 4);
    ASSERT_EQ(Emit(pixels, 8, 4), 0);
    // An indexed file has 14 + 40 header bytes and 256 colours of 4 bytes, 1078 together, before
    // the pixels.
    EXPECT_EQ(File().size(), 1078u + 32) << int{alpha};
    EXPECT_EQ(File()[1078 + 24], 0) << "the top row is stored last, index 0 unchanged";
    EXPECT_EQ(Shown(3, 0), (Bytes{3, 100, 252}));
    EXPECT_EQ(testHost.shown.back().facts.bmpBitCount, 8);
  }
}

TEST_F(EmitImageTest, ATranslucentEntryAnywhereBlendsTheWholePicture) {
  converterState.palette.entries[200].alpha = 253;  // no pixel uses entry 200
  Bytes pixels = CountingPixels(8 * 4);
  ASSERT_EQ(Emit(pixels, 8, 4), 0);
  // No colour table follows the 54 header bytes, and a row is 8 pixels of 3 bytes, which needs no
  // padding.
  EXPECT_EQ(File().size(), 54u + 24 * 4);
  EXPECT_TRUE(testHost.shown.back().facts.translucent);
  EXPECT_EQ(Shown(3, 0), (Bytes{3, 100, 252}));  // alpha 255 entries keep their colour
}

TEST_F(EmitImageTest, BlendsOverTheBackgroundRoundingDown) {
  struct Case {
    uint8_t colour, alpha;
    int background;
    uint8_t expected;
  };
  // The result is (colour x alpha + background x (255 - alpha)) / 255, rounded down: 200 at alpha
  // 254 over 255 is 51055 / 255 = 200.2, so 200.
  const Case cases[] = {{0, 128, 255, 127}, {0, 0, 255, 255},   {200, 254, 255, 200},
                        {0, 254, 255, 1},   {255, 255, 0, 255}, {100, 51, 0, 20}};
  for (const Case& c : cases) {
    ResetTestHost();
    testHost.keepDisplays = true;
    converterState.palette.entries[0] = {c.colour, c.colour, c.colour, c.alpha};
    // A fully transparent entry forces blending even when entry 0 has alpha 254 or 255; otherwise
    // those cases could come out as indexed pictures.
    converterState.palette.entries[1] = {0, 0, 0, 0};
    converterState.backgroundColor.red = c.background;
    converterState.backgroundColor.green = c.background;
    converterState.backgroundColor.blue = c.background;
    Bytes pixels(4, 0);
    ASSERT_EQ(Emit(pixels, 2, 2), 0);
    EXPECT_EQ(Shown(0, 0), Bytes(3, c.expected)) << int{c.colour} << "/" << int{c.alpha};
    EXPECT_EQ(File()[54], c.expected);
  }
}

TEST_F(EmitImageTest, BlendsEachChannelWithItsOwnBackgroundChannel) {
  converterState.palette.entries[0] = {0, 0, 0, 0};
  converterState.backgroundColor.red = 0x11;
  converterState.backgroundColor.green = 0x22;
  converterState.backgroundColor.blue = 0x33;
  Bytes pixels(1, 0);
  ASSERT_EQ(Emit(pixels, 1, 1), 0);
  EXPECT_EQ(Shown(0, 0), (Bytes{0x33, 0x22, 0x11}));
}

TEST_F(EmitImageTest, SixteenColourPicturesTestOnlyTheirSixteenEntries) {
  // Entry 20 lies beyond the 16 colours, so its zero alpha must not switch this picture to
  // blending.
  converterState.palette.entries[20].alpha = 0;
  Bytes pixels = {0x21, 0x43, 0x21, 0x43};  // 4 x 2; on entry the left pixel is in the low nibble
  ASSERT_EQ(Emit(pixels, 4, 2, 16), 0);
  // The header is 54 + 16 x 4 = 118 bytes, and a row of four 4-bit pixels takes 2 bytes, padded to
  // 4.
  EXPECT_EQ(File().size(), 118u + 4 * 2);
  EXPECT_EQ(Shown(0, 0), (Bytes{1, 100, 254}));
  EXPECT_EQ(Shown(1, 0), (Bytes{2, 100, 253}));
  EXPECT_EQ(File()[118 + 4], 0x12) << "the top row in the file begins with the swapped byte";
  EXPECT_EQ(pixels[0], 0x12) << "the caller's bytes stay swapped";
}

TEST_F(EmitImageTest, OnlyTheFirst640By448PixelsAreShown) {
  for (uint8_t alpha : {uint8_t{255}, uint8_t{100}}) {
    ResetTestHost();
    SetUp();
    // No pixel uses entry 9; alpha 100 there just sends the second pass through the blending path,
    // where the same limits must hold.
    converterState.palette.entries[9].alpha = alpha;
    Bytes pixels(704 * 384, 5);
    pixels[639] = 6;  // the last column shown
    pixels[640] = 7;  // the first column not shown
    ASSERT_EQ(Emit(pixels, 704, 384), 0);
    const Bytes& display = testHost.shown.back().display;
    EXPECT_EQ(Shown(639, 0)[0], 6);
    EXPECT_EQ(Shown(0, 1)[0], 5) << "row 1 starts at column 0 of the picture's row 1";
    EXPECT_EQ(Shown(639, 383)[0], 5);
    EXPECT_TRUE(
        std::all_of(display.begin() + 384 * 1920, display.end(), [](uint8_t b) { return b == 0; }));
    // Both row sizes, 704 and 2112, are multiples of 4, so no padding is added.
    const std::size_t rowBytes = alpha == 255 ? 704 : 3 * 704;
    EXPECT_EQ(File().size(), (alpha == 255 ? 1078u : 54u) + rowBytes * 384);
  }
}

TEST_F(EmitImageTest, ViewJobsShowAndWriteNothing) {
  converterState.runMode = ModeViewOnly;
  Bytes pixels = CountingPixels(16);
  EXPECT_EQ(Emit(pixels, 4, 4), 0);
  EXPECT_EQ(testHost.shown.size(), 1u);
  EXPECT_TRUE(testHost.files.empty());
}

TEST_F(EmitImageTest, ACancelledJobShowsNothing) {
  testHost.cancelled = true;
  Bytes pixels = CountingPixels(16);
  EXPECT_EQ(Emit(pixels, 4, 4), 1);
  EXPECT_TRUE(testHost.shown.empty());
  EXPECT_TRUE(testHost.files.empty());
}

TEST_F(EmitImageTest, AnOutputPathThatDoesNotFitSkipsThePicture) {
  // The directory takes 186 characters with its slash, before the file name is added.
  std::string directory(185, 'd');
  directory += '/';
  std::copy(directory.begin(), directory.end(), converterState.programDirectory);
  Bytes pixels = CountingPixels(16);
  EXPECT_EQ(Emit(pixels, 4, 4), -1);
  EXPECT_TRUE(testHost.shown.empty());
  ASSERT_EQ(testHost.skipped.size(), 1u);
  EXPECT_EQ(testHost.skipped[0].fault, Fault::OutputPathTooLong);
}

}  // namespace
