// EmitImage clears only what the previous picture left on the display: whatever the order of
// sizes, each picture must be shown on black, exactly as if the display had been cleared whole.
#include "output/EmitImage.h"

#include <gtest/gtest.h>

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

TEST(EmitImageDisplay, EveryPictureIsShownOnBlackWhateverCameBefore) {
  ResetTestHost();
  testHost.keepDisplays = true;
  converterState.runMode = ModeViewOnly;
  const Picture pictures[] = {
      {640, 448, 256, false}, {224, 192, 256, false}, {704, 384, 256, false},
      {120, 1024, 256, false}, {2, 2, 256, false},    {448, 0, 256, false},
      {640, 448, 256, true},  {224, 192, 256, true},  {512, 300, 16, false},
      {704, 384, 256, true},  {8, 4, 256, false},     {448, 320, 256, true},
  };
  for (const Picture& picture : pictures) {
    for (int i = 0; i < 256; ++i) {
      converterState.palette.entries[i] = {static_cast<uint8_t>(1 + i % 254), 100,
                                           static_cast<uint8_t>(255 - i % 200), 255};
    }
    if (picture.translucent) converterState.palette.entries[255].alpha = 100;
    const std::size_t bytes = std::size_t(picture.width) * std::size_t(picture.height) /
                              (picture.colours == 16 ? 2 : 1);
    Bytes pixels = CountingPixels(std::max<std::size_t>(bytes, 4), 3);
    for (uint8_t& pixel : pixels) pixel = pixel == 255 ? 254 : pixel;  // keep off entry 255
    const Bytes expected = ExpectedDisplay(pixels, picture);
    converterState.imageWidth = picture.width;
    converterState.imageHeight = picture.height;
    ASSERT_EQ(EmitImage(pixels.data(), "BK_", 0, picture.colours), 0);
    ASSERT_FALSE(testHost.shown.empty());
    EXPECT_TRUE(testHost.shown.back().display == expected)
        << picture.width << " x " << picture.height << (picture.translucent ? " blended" : "");
  }
}

}  // namespace
