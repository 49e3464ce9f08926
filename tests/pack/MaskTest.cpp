// The masks of pictures with each kind of pixel that an edit may not change freely, decoded from
// their PNG files and compared pixel for pixel with what the layouts give, worked out by hand
// below.
#include <gtest/gtest.h>

#include <string>

#include "pack/catalog/GameCatalog.h"
#include "pack/show/MaskPictures.h"
#include "png/DecodePng.h"
#include "tests/support/PackFixtures.h"

namespace {

constexpr char kFree = '.';    // fully transparent
constexpr char kNoTile = 'M';  // magenta
constexpr char kShared = 'C';  // cyan
constexpr char kPast = 'R';    // red

// The mask file's pixels as the letters above, row after row; a colour of no kind is '?'.
std::string MaskLetters(const std::vector<uint8_t>& png) {
  const DecodedPng decoded = DecodePng(png, 1u << 20);
  EXPECT_EQ(decoded.fault, PngDecodeFault::None) << decoded.message;
  EXPECT_TRUE(decoded.indexed);
  std::string letters;
  for (const uint8_t index : decoded.samples) {
    const PngColour c = index < decoded.palette.size() ? decoded.palette[index] : PngColour{};
    const auto is = [&](uint8_t r, uint8_t g, uint8_t b) {
      return c.alpha == 255 && c.red == r && c.green == g && c.blue == b;
    };
    letters += c.alpha == 0      ? kFree
               : is(255, 0, 255) ? kNoTile
               : is(0, 255, 255) ? kShared
               : is(255, 0, 0)   ? kPast
                                 : '?';
  }
  return letters;
}

// The letters of a picture of width x height: every pixel fill, then the given ones.
std::string Letters(std::size_t width, std::size_t height, char fill,
                    const std::vector<std::tuple<std::size_t, std::size_t, char>>& pixels) {
  std::string letters(width * height, fill);
  for (const auto& [x, y, letter] : pixels) letters[y * width + x] = letter;
  return letters;
}

void Rectangle(std::vector<std::tuple<std::size_t, std::size_t, char>>& pixels, std::size_t x,
               std::size_t y, std::size_t width, std::size_t height, char letter) {
  for (std::size_t r = y; r < y + height; ++r) {
    for (std::size_t c = x; c < x + width; ++c) pixels.emplace_back(c, r, letter);
  }
}

TEST(Mask, ASpriteShowsItsUncoveredAndItsSharedPixels) {
  // Tiles of 4 x 3 in a sheet of stride 10 below one plain strip (sheet bytes 160 on): tiles 0, 1
  // and 2 start band 0 at columns 0, 4 and 8, so tile 2's rows run 2 bytes on into the next sheet
  // row: its row r's columns 2 and 3 are the bytes of tile 0's row r + 1, columns 0 and 1, and
  // those of its last row are the first two of band 1, tile 3's row 0. Tile 4 lies over part of
  // tiles 0 and 1, and its own bytes are its own.
  const Bytes layout = SpriteLayoutHeader(
      {4, 3, 10, 1, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}, {0, 8 * 8}, {16 * 2, 8 * 1}}});
  const Bytes game = FcFile({SpriteRecord(layout, CountingPixels(240, 1), 4096)});
  std::vector<std::tuple<std::size_t, std::size_t, char>> pixels;
  Rectangle(pixels, 0, 0, 4, 3, kFree);     // tile 0 at (0, 0)
  Rectangle(pixels, 5, 0, 4, 3, kFree);     // tile 1 at (5, 0)
  Rectangle(pixels, 10, 0, 4, 3, kFree);    // tile 2 at (10, 0)
  Rectangle(pixels, 0, 8, 4, 3, kFree);     // tile 3 at (0, 8)
  Rectangle(pixels, 2, 1, 4, 3, kFree);     // tile 4 at (2, 1)
  Rectangle(pixels, 12, 0, 2, 3, kShared);  // tile 2's columns 2 and 3...
  Rectangle(pixels, 0, 1, 2, 2, kShared);   // ...are tile 0's rows 1 and 2, columns 0 and 1...
  Rectangle(pixels, 0, 8, 2, 1, kShared);   // ...and tile 3's row 0, columns 0 and 1
  const std::string expected = Letters(224, 192, kNoTile, pixels);

  const GameCatalog catalog = CatalogGameFile(GameFileInMemory(game), {});
  const std::vector<PictureMask> masks = MaskPictures(catalog, false, 0);
  ASSERT_FALSE(masks[0].png.empty());
  EXPECT_EQ(MaskLetters(masks[0].png), expected);
  EXPECT_EQ(masks[0].counts, (std::array<std::size_t, 4>{42, 224 * 192 - 54, 12, 0}));
  // The plain picture, the sheet's first 10 x 16 bytes, is free: it gets no mask unless asked.
  EXPECT_TRUE(masks[1].png.empty());
  EXPECT_EQ(masks[1].counts[0], 160u);
  const std::vector<PictureMask> every = MaskPictures(catalog, true, 0);
  EXPECT_EQ(MaskLetters(every[1].png), std::string(160, kFree));
}

TEST(Mask, PixelsPastTheStoredBytesAreRed) {
  struct Case {
    const char* what;
    Bytes game;
    std::size_t picture;
    std::size_t width, height, stored;
  };
  // A BK.AFS entry whose chunks hold all but its last 10 rows and a little more; a plain picture of
  // 10 x 32 whose sheet decodes to 250 bytes (its sprite has no tiles, so no pixel of it is
  // covered).
  const std::size_t bkStored = 640 * 438 + 17;
  const Case cases[] = {
      {"a short BK.AFS entry",
       BkArchive(
           {{0x800, ImagePackage(StoredPalette256(), {},
                                 EncodedChunkList(CountingPixels(bkStored), {bkStored}, false))}}),
       0, 640, 448, bkStored},
      {"a short plain picture",
       FcFile({SpriteRecord(SpriteLayoutHeader({4, 3, 10, 2, {}}), CountingPixels(250, 1), 4096)}),
       1, 10, 32, 250},
  };
  for (const Case& c : cases) {
    const GameCatalog catalog = CatalogGameFile(GameFileInMemory(c.game), {});
    const std::vector<PictureMask> masks = MaskPictures(catalog, false, 0);
    ASSERT_LT(c.picture, masks.size()) << c.what;
    std::string expected(c.width * c.height, kPast);
    expected.replace(0, c.stored, c.stored, kFree);
    EXPECT_EQ(MaskLetters(masks[c.picture].png), expected) << c.what;
    EXPECT_EQ(masks[c.picture].counts[3], c.width * c.height - c.stored) << c.what;
  }
}

TEST(Mask, ThreadsShareThePicturesOutWithoutChangingThem) {
  const Bytes layout = SpriteLayoutHeader({8, 8, 224, 1, {{0, 0}, {16 * 50, 8 * 50}}});
  std::vector<Bytes> records;
  for (uint8_t r = 0; r < 5; ++r)
    records.push_back(SpriteRecord(layout, CountingPixels(224 * 24, r), 8192));
  const Bytes game = FcFile(records);
  const GameCatalog catalog = CatalogGameFile(GameFileInMemory(game), {});
  const std::vector<PictureMask> alone = MaskPictures(catalog, true, 0);
  const std::vector<PictureMask> shared = MaskPictures(catalog, true, 4);
  ASSERT_EQ(alone.size(), shared.size());
  for (std::size_t p = 0; p < alone.size(); ++p) {
    EXPECT_EQ(alone[p].png, shared[p].png) << p;
    EXPECT_EQ(alone[p].counts, shared[p].counts) << p;
  }
}

}  // namespace
