// EmitImage clears only what the previous picture left on the display: whatever the order of
// sizes, each picture must be shown on black, exactly as if the display had been cleared whole.
// Without a display, nothing is composed, and the files are the same.
#include "output/EmitImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/ConverterState.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

struct Picture {
  int32_t width;
  int32_t height;
  int32_t colours;   // 256, or 16 for two pixels per byte (left pixel in the low nibble)
  bool translucent;  // an entry no pixel uses is translucent: the blended path
};

// The display as it must look: the picture's first 640 x 448 pixels through the palette (which has
// no zero channel, so a leftover shows), black everywhere else.
Bytes ExpectedDisplay(const Bytes& pixels, const Picture& picture) {
  Bytes display(kDisplayUsedBytes, 0);
  const int32_t shownWidth = std::min(picture.width, kDisplayWidth);
  const int32_t shownHeight = std::min(picture.height, kDisplayHeight);
  for (int32_t y = 0; y < shownHeight; ++y) {
    for (int32_t x = 0; x < shownWidth; ++x) {
      uint8_t index = 0;
      if (picture.colours == 16) {
        const uint8_t pair = pixels[(y * picture.width + x) / 2];
        index = x % 2 == 0 ? pair & 0x0F : pair >> 4;
      } else {
        index = pixels[y * picture.width + x];
      }
      const PaletteEntry& entry = converterState.palette.entries[index];
      uint8_t* at = display.data() + y * kDisplayRowBytes + 3 * x;
      at[0] = entry.blue;
      at[1] = entry.green;
      at[2] = entry.red;
    }
  }
  return display;
}

// Pictures of every size, larger and smaller than the display in either direction, in an order
// where each one leaves something the next one does not cover.
const Picture kPictures[] = {
    {640, 448, 256, false}, {224, 192, 256, false}, {704, 384, 256, false}, {120, 1024, 256, false},
    {2, 2, 256, false},     {448, 0, 256, false},   {640, 448, 256, true},  {224, 192, 256, true},
    {512, 300, 16, false},  {704, 384, 256, true},  {8, 4, 256, false},     {448, 320, 256, true},
    {7, 5, 256, true},      {2, 3, 256, true},  // blended rows with pad bytes
};

// Sets the palette and size of picture in converterState and returns its pixels.
Bytes PreparePicture(const Picture& picture) {
  for (int i = 0; i < 256; ++i) {
    converterState.palette.entries[i] = {static_cast<uint8_t>(1 + i % 254), 100,
                                         static_cast<uint8_t>(255 - i % 200), 255};
  }
  if (picture.translucent) converterState.palette.entries[255].alpha = 100;
  const std::size_t bytes =
      std::size_t(picture.width) * std::size_t(picture.height) / (picture.colours == 16 ? 2 : 1);
  Bytes pixels = CountingPixels(std::max<std::size_t>(bytes, 4), 3);
  for (uint8_t& pixel : pixels) pixel = pixel == 255 ? 254 : pixel;  // keep off entry 255
  converterState.imageWidth = picture.width;
  converterState.imageHeight = picture.height;
  return pixels;
}

TEST(EmitImageDisplay, EveryPictureIsShownOnBlackWhateverCameBefore) {
  ResetTestHost();
  testHost.keepDisplays = true;
  converterState.runMode = ModeViewOnly;
  for (const Picture& picture : kPictures) {
    Bytes pixels = PreparePicture(picture);
    const Bytes expected = ExpectedDisplay(pixels, picture);
    ASSERT_EQ(EmitImage(pixels.data(), "BK_", 0, picture.colours), 0);
    ASSERT_FALSE(testHost.shown.empty());
    EXPECT_TRUE(testHost.shown.back().display == expected)
        << picture.width << " x " << picture.height << (picture.translucent ? " blended" : "");
  }
}

// Converts every picture of the table and returns the files written, by name.
std::map<std::string, Bytes> ConvertAll(bool withDisplay) {
  ResetTestHost();
  converterState.displayCreated = withDisplay ? 1 : 0;
  std::fill_n(converterState.displayPixels, kDisplayPixelsSize, uint8_t{0x5A});
  int32_t index = 0;
  for (const Picture& picture : kPictures) {
    Bytes pixels = PreparePicture(picture);
    EXPECT_EQ(EmitImage(pixels.data(), "BK_", index++, picture.colours), 0);
  }
  EXPECT_EQ(testHost.shown.size(), std::size(kPictures));
  return testHost.files;
}

TEST(EmitImageDisplay, WithoutADisplayNothingIsComposedAndTheFilesAreTheSame) {
  const std::map<std::string, Bytes> shown = ConvertAll(true);
  const std::map<std::string, Bytes> unseen = ConvertAll(false);
  EXPECT_EQ(shown.size(), std::size(kPictures));
  EXPECT_TRUE(unseen == shown);
  EXPECT_TRUE(std::all_of(converterState.displayPixels,
                          converterState.displayPixels + kDisplayPixelsSize,
                          [](uint8_t b) { return b == 0x5A; }));
}

}  // namespace
