/*
 * Feeds DecodePalette small stored colour tables built in memory and reads the resulting entries
 * directly. Between them the tests pin down the channel order, the scaling of alpha, and the two
 * table orders: linear for 16 entries, swizzled for 256.
 */
#include "decode/DecodePalette.h"

#include <gtest/gtest.h>

#include "tests/support/GameFileBuilder.h"

namespace {

// A stored 256-entry table whose source entry j is (red j, green j + 1, blue j + 2, alpha 0x80).
Bytes NumberedSource() {
  Bytes source(1024);
  for (unsigned j = 0; j < 256; ++j) {
    source[4 * j] = static_cast<uint8_t>(j);
    source[4 * j + 1] = static_cast<uint8_t>(j + 1);
    source[4 * j + 2] = static_cast<uint8_t>(j + 2);
    source[4 * j + 3] = 0x80;
  }
  return source;
}

TEST(DecodePalette, ConvertsOneEntry) {
  struct Case {
    uint8_t storedAlpha;
    uint8_t alpha;
  };
  // Alpha is doubled and capped at 0xFF: 0x40 gives 0x80, while 0x80 would give 0x100 and so stops
  // at 0xFF.
  const Case cases[] = {{0x80, 0xFF}, {0x7F, 0xFE}, {0xFF, 0xFF},
                        {0x01, 0x02}, {0x40, 0x80}, {0x00, 0x00}};
  for (const Case& c : cases) {
    Palette palette{};
    const Bytes source = {0x10, 0x20, 0x30, c.storedAlpha};  // the 16-entry form reads 64 bytes
    Bytes padded = source;
    padded.resize(64);
    DecodePalette(padded.data(), palette, kPaletteLinear16);
    const PaletteEntry& e = palette.entries[0];
    EXPECT_EQ(e.blue, 0x30);
    EXPECT_EQ(e.green, 0x20);
    EXPECT_EQ(e.red, 0x10);
    EXPECT_EQ(e.alpha, c.alpha) << int{c.storedAlpha};
  }
}

TEST(DecodePalette, SwizzledOrderExchangesTheMiddleRunsOfEachGroup) {
  Palette palette{};
  const Bytes source = NumberedSource();
  DecodePalette(source.data(), palette, kPaletteSwizzled256);
  struct Case {
    unsigned destination;
    unsigned source;
  };
  // Within each group of 32, runs 8 to 15 and 16 to 23 trade places: destination 40 is 32 + 8, so
  // it reads source 32 + 16 = 48.
  const Case cases[] = {{0, 0},   {7, 7},   {8, 16},  {15, 23}, {16, 8},    {23, 15},
                        {24, 24}, {31, 31}, {40, 48}, {48, 40}, {200, 208}, {255, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(palette.entries[c.destination].red, c.source) << c.destination;
    // The cast wraps as the table does: source 255 has blue 257 - 256 = 1.
    EXPECT_EQ(palette.entries[c.destination].blue, static_cast<uint8_t>(c.source + 2));
  }
}

TEST(DecodePalette, SixteenEntryTableIsLinearAndKeepsTheRest) {
  Palette palette{};
  const Bytes source = NumberedSource();
  // The full decode comes first, so that before records what entries 16 to 255 must still hold
  // afterwards.
  DecodePalette(StoredPalette256().data(), palette, kPaletteSwizzled256);
  const Palette before = palette;
  DecodePalette(source.data(), palette, kPaletteLinear16);
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(palette.entries[i].red, i) << i;
  for (unsigned i = 16; i < 256; ++i) {
    EXPECT_EQ(palette.entries[i].red, before.entries[i].red) << i;
    EXPECT_EQ(palette.entries[i].alpha, before.entries[i].alpha) << i;
  }
}

}  // namespace
