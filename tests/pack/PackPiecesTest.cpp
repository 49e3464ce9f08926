// The pieces of the packer that invert a decoder: chunk measuring, the tile origins, the palette.
#include <gtest/gtest.h>

#include <random>

#include "core/ConverterState.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodeLzss.h"
#include "decode/DecodePalette.h"
#include "encode/EncodeLzss.h"
#include "pack/store/EncodePalette.h"
#include "pack/store/TileOrigins.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

// Assembles a picture from a sheet through the origins, as a check on AssembleTiles' own result.
Bytes AssembleThroughOrigins(const Bytes& sheet, const std::vector<int32_t>& origins) {
  // There is one origin per picture pixel, row by row, and each is a byte offset into the sheet.
  // The kNoTile check has to come before the cast, because a negative marker turned into
  // std::size_t would index far outside the sheet.
  Bytes picture(origins.size());
  for (std::size_t i = 0; i < origins.size(); ++i) {
    picture[i] = origins[i] == kNoTile ? 0 : sheet[static_cast<std::size_t>(origins[i])];
  }
  return picture;
}

TEST(TileOrigins, InvertsAssembleTiles) {
  struct Case {
    const char* what;
    int32_t width, height;
    SpriteLayout layout;
  };
  // Tile positions are fixed-point, x in sixteenths and y in eighths of a pixel: 0x4F is 79, and
  // 79 / 16 drops to column 4, while 0x17 is 23, and 23 / 8 drops to row 2. In the third case a
  // tile 6 wide starts at column 13 of a picture 16 wide, so its last three pixels run on into
  // columns 0 to 2 of the next row.
  const Case cases[] = {
      {"the worked example: a second band, fraction bits dropped",
       40,
       40,
       {4, 2, 8, 1, {{0, 0}, {0x4F, 0x17}, {0x140, 0x120}}}},
      {"a stride that is no multiple of the tile width: the last tile runs on",
       30,
       20,
       {4, 3, 10, 0, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}, {0, 8 * 5}, {16 * 20, 8 * 10}}}},
      {"a tile past the right edge continues on the next row",
       16,
       8,
       {6, 2, 12, 0, {{16 * 13, 0}, {16 * 2, 8 * 4}}}},
      {"overlapping tiles: the later one wins",
       20,
       10,
       {4, 4, 8, 2, {{16 * 3, 8 * 2}, {16 * 5, 8 * 3}, {16 * 4, 8 * 2}}}},
  };
  for (const Case& c : cases) {
    const Bytes header = SpriteLayoutHeader(c.layout);
    const Bytes sheet = CountingPixels(4096, 1);
    // Starts zero-filled, which matches the 0 that AssembleThroughOrigins gives to pixels without
    // a tile.
    Bytes assembled(static_cast<std::size_t>(c.width * c.height));
    ASSERT_EQ(AssembleTiles(sheet.data(), sheet.size(), header.data(), assembled.data(), c.width,
                            c.height)
                  .fault,
              Fault::None)
        << c.what;
    const std::vector<int32_t> origins = TileOrigins(header.data(), c.width, c.height);
    EXPECT_EQ(AssembleThroughOrigins(sheet, origins), assembled) << c.what;
  }
}

TEST(TileOrigins, MarksWhereNoTileLands) {
  // A single 2 by 2 tile at pixel (1, 1). The sheet's stride is 4, so the tile's second row begins
  // at sheet offset 4, which is why 4 and 5 stand below 0 and 1 in the expected origins.
  const Bytes header = SpriteLayoutHeader({2, 2, 4, 0, {{16 * 1, 8 * 1}}});
  const std::vector<int32_t> origins = TileOrigins(header.data(), 4, 4);
  const std::vector<int32_t> expected = {-1, -1, -1, -1,  //
                                         -1, 0,  1,  -1,  //
                                         -1, 4,  5,  -1,  //
                                         -1, -1, -1, -1};
  EXPECT_EQ(origins, expected);
}

// Gives the tests a target that agrees with the stored bytes everywhere, so that only the entries
// a test then edits differ. The palette starts zeroed, which leaves defined values in entries that
// a 16-colour table does not fill.
Palette Decoded(const Bytes& stored, uint32_t format) {
  Palette palette{};
  DecodePalette(stored.data(), palette, format);
  return palette;
}

TEST(EncodePalette, DecodesBackToExactlyTheGivenColoursInBothOrders) {
  for (const uint32_t format : {kPaletteSwizzled256, kPaletteLinear16}) {
    // Built afresh for each format, because EncodePalette writes its result into this same buffer.
    Bytes stored = StoredPalette256(0x80);
    Palette target = Decoded(stored, format);
    // Entries 8 and 16 trade places in the swizzled order: a change to one must land in the other's
    // stored place.
    target.entries[8] = {1, 2, 3, 0};
    // Entry 15 is the last one of a 16-colour table. Stored alpha is half the decoded one, so 254
    // becomes 127, the highest step below the 0x80 that stands for 255.
    target.entries[15] = {40, 50, 60, 254};
    // A linear 16-colour table ends at entry 15, so this edit could not be stored there.
    if (format == kPaletteSwizzled256) target.entries[16] = {9, 8, 7, 128};
    ASSERT_EQ(EncodePalette(target.entries, format, stored.data()).code, RefusalCode::None);
    const Palette back = Decoded(stored, format);
    const int count = format == kPaletteLinear16 ? 16 : 256;
    for (int i = 0; i < count; ++i) {
      const PaletteEntry& want = target.entries[i];
      const PaletteEntry& got = back.entries[i];
      EXPECT_TRUE(want.red == got.red && want.green == got.green && want.blue == got.blue &&
                  want.alpha == got.alpha)
          << "format " << format << " entry " << i;
    }
  }
}

// Several stored bytes can decode to one alpha: 0x80 and 0xFF both give 255. Encoding each entry
// anew from its decoded colour would therefore alter bytes nobody edited, and this test requires
// that only the edited components change.
TEST(EncodePalette, KeepsTheStoredBytesOfEveryEntryThatDecodesToItsTarget) {
  Bytes stored = StoredPalette256(0xFF);  // opaque, stored as 0xFF rather than 0x80
  stored[4 * 20 + 3] = 0x40;              // palette entry 12, stored in place 20, at alpha 128
  const Bytes before = stored;
  Palette target = Decoded(stored, kPaletteSwizzled256);
  target.entries[3].red = 77;  // a new colour, still opaque: the stored 0xFF stays
  target.entries[5].alpha = 100;
  ASSERT_EQ(EncodePalette(target.entries, kPaletteSwizzled256, stored.data()).code,
            RefusalCode::None);
  for (std::size_t b = 0; b < stored.size(); ++b) {
    // The two edited bytes are left out: byte 12 is the red of entry 3 and byte 23 the alpha of
    // entry 5, both entries being stored at their own index. The 0x40 in place 20 is among the
    // bytes that must stay.
    if (b == 4 * 3 || b == 4 * 5 + 3) continue;
    EXPECT_EQ(stored[b], before[b]) << "byte " << b;
  }
  EXPECT_EQ(stored[4 * 3], 77);  // the stored entry's first byte is red
  EXPECT_EQ(stored[4 * 3 + 3], 0xFF);
  EXPECT_EQ(stored[4 * 5 + 3], 50);
}

// The stored 0x10 decodes to 32, so it cannot be kept for a target of 255. Of the stored values
// that decode to 255, the encoder has to write 0x80.
TEST(EncodePalette, OpaqueAgainFromATranslucentStoredEntryIs0x80) {
  Bytes stored = StoredPalette256(0x10);
  Palette target = Decoded(stored, kPaletteSwizzled256);
  target.entries[0].alpha = 255;
  ASSERT_EQ(EncodePalette(target.entries, kPaletteSwizzled256, stored.data()).code,
            RefusalCode::None);
  EXPECT_EQ(stored[3], 0x80);
}

// Decoded alpha below 255 is twice the stored byte, so 50 gives 100, 51 gives 102 and nothing
// gives 101. The acceptable edit to entry 0 comes before the refused entry 7, so the final
// comparison would expose a table written in part before the refusal. The refusal carries the
// palette index in value and the offending alpha in alpha.
TEST(EncodePalette, RefusesAnOddAlphaBelow255AndLeavesTheTableAlone) {
  Bytes stored = StoredPalette256(0x80);
  const Bytes before = stored;
  Palette target = Decoded(stored, kPaletteSwizzled256);
  target.entries[0].red = 1;
  target.entries[7].alpha = 101;
  const Refusal problem = EncodePalette(target.entries, kPaletteSwizzled256, stored.data());
  EXPECT_EQ(problem.code, RefusalCode::OddAlpha);
  EXPECT_EQ(problem.value, 7u);
  EXPECT_EQ(problem.alpha, 101u);
  EXPECT_EQ(stored, before);
}

}  // namespace
