#include "decode/AssembleTiles.h"

#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "tests/support/GameFileBuilder.h"

namespace {

// Sheet byte i holds i + 1 (mod 256), so that every copied byte names where it came from.
Bytes NumberedSheet(std::size_t size) {
  Bytes sheet(size);
  for (std::size_t i = 0; i < size; ++i) sheet[i] = static_cast<uint8_t>(i + 1);
  return sheet;
}

struct Assembled {
  DecodeResult result;
  Bytes picture;
};

Assembled Assemble(const SpriteLayout& layout, int32_t width, int32_t height, const Bytes& sheet) {
  Assembled a{{}, Bytes(static_cast<std::size_t>(width * height), 0xCC)};
  const Bytes header = SpriteLayoutHeader(layout);
  a.result =
      AssembleTiles(sheet.data(), sheet.size(), header.data(), a.picture.data(), width, height);
  return a;
}

uint8_t At(const Assembled& a, int x, int y) {
  return a.picture[static_cast<std::size_t>(y * 40 + x)];
}

TEST(AssembleTiles, PlacesTilesFromBandsOfTheSheet) {
  const SpriteLayout layout{4, 2, 8, 1, {{0, 0}, {0x4F, 0x17}, {0x140, 0x120}}};
  const Assembled a = Assemble(layout, 40, 40, NumberedSheet(160));
  ASSERT_EQ(a.result.fault, Fault::None);
  EXPECT_EQ(a.result.count, 16);
  struct Tile {
    int x, y;
    unsigned firstRow, secondRow;  // sheet offsets of the tile's two rows
  };
  const Tile tiles[] = {{0, 0, 128, 136}, {4, 2, 132, 140}, {20, 36, 144, 152}};
  std::size_t covered = 0;
  for (const Tile& t : tiles) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(At(a, t.x + c, t.y), static_cast<uint8_t>(t.firstRow + c + 1));
      EXPECT_EQ(At(a, t.x + c, t.y + 1), static_cast<uint8_t>(t.secondRow + c + 1));
    }
    covered += 8;
  }
  std::size_t zeros = 0;
  for (uint8_t b : a.picture) zeros += b == 0;
  EXPECT_EQ(zeros, a.picture.size() - covered);
}

TEST(AssembleTiles, WithoutTilesThePictureIsClearedAndPlainRowsStillCount) {
  const Assembled a = Assemble({4, 2, 8, 3, {}}, 40, 40, NumberedSheet(16));
  EXPECT_EQ(a.result.fault, Fault::None);
  EXPECT_EQ(a.result.count, 48);
  EXPECT_EQ(a.picture, Bytes(1600, 0));
}

TEST(AssembleTiles, WithoutPlainStripsTheWalkStartsAtTheSheetsFirstByte) {
  const Assembled a = Assemble({4, 2, 8, 0, {{0, 0}}}, 40, 40, NumberedSheet(16));
  EXPECT_EQ(a.result.count, 0);
  EXPECT_EQ(At(a, 0, 0), 1);
  EXPECT_EQ(At(a, 0, 1), 9);
}

TEST(AssembleTiles, TileRowsRunOnIntoTheNextRowAndLaterTilesWin) {
  // x = 38: the last two bytes of each tile row land at the start of the next picture row.
  const SpriteLayout layout{4, 2, 8, 0, {{38 << 4, 0}, {38 << 4, 0}}};
  const Assembled a = Assemble(layout, 40, 40, NumberedSheet(16));
  ASSERT_EQ(a.result.fault, Fault::None);
  EXPECT_EQ(At(a, 38, 0), 5);  // the second tile (sheet bytes 4-7) overwrote the first
  EXPECT_EQ(At(a, 39, 0), 6);
  EXPECT_EQ(At(a, 0, 1), 7);
  EXPECT_EQ(At(a, 1, 1), 8);
}

TEST(AssembleTiles, TilesThatDoNotDivideTheStrideReadOnIntoTheFollowingRows) {
  // Stride 10, tiles 4 wide: the third tile of a band starts at column 8 and reads 2 bytes of the
  // next sheet row; the fourth tile starts the next band.
  const SpriteLayout layout{4, 1, 10, 0, {{0, 0}, {0, 8}, {0, 16}, {0, 24}}};
  const Assembled a = Assemble(layout, 40, 40, NumberedSheet(20));
  ASSERT_EQ(a.result.fault, Fault::None);
  const uint8_t third[] = {9, 10, 11, 12};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(At(a, c, 2), third[c]);
  EXPECT_EQ(At(a, 0, 3), 11);  // fourth tile: the second band, sheet byte 10
}

TEST(AssembleTiles, LayoutsBeyondTheBuffersAreFaults) {
  struct Case {
    const char* what;
    SpriteLayout layout;
    std::size_t sheetBytes;
    Fault fault;
  };
  const std::vector<std::pair<uint32_t, uint32_t>> tooMany(245, {0, 0});
  const std::vector<std::pair<uint32_t, uint32_t>> most(244, {0, 0});
  const Case cases[] = {
      {"245 tiles", {1, 1, 8, 0, tooMany}, 4096, Fault::TooManyTiles},
      {"244 tiles", {1, 1, 8, 0, most}, 4096, Fault::None},
      {"tile below the picture", {4, 2, 8, 0, {{0, 39 << 3}}}, 16, Fault::TileOutsidePicture},
      {"tile ends at the last byte", {4, 2, 8, 0, {{36 << 4, 38 << 3}}}, 16, Fault::None},
      {"tile one byte past the end",
       {4, 2, 8, 0, {{37 << 4, 38 << 3}}},
       16,
       Fault::TileOutsidePicture},
      {"tile past the decoded sheet", {4, 2, 8, 0, {{0, 0}}}, 11, Fault::TileOutsideSheet},
      {"second band past the sheet", {4, 2, 4, 0, {{0, 0}, {0, 0}}}, 15, Fault::TileOutsideSheet},
      {"empty tiles touch nothing", {0, 5, 8, 0, {{0, 0xFFFF}}}, 0, Fault::None},
  };
  for (const Case& c : cases) {
    const Assembled a = Assemble(c.layout, 40, 40, NumberedSheet(c.sheetBytes));
    EXPECT_EQ(a.result.fault, c.fault) << c.what;
  }
}

}  // namespace
