// ReadBmp on the forms that editors write: one small file per form, each of the same asymmetric
// 5 x 3 picture, read back to its pixels and its colours; then RLE data, sound and hostile.
#include <gtest/gtest.h>

#include "pack/edits/ReadBmp.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/GameFileBuilder.h"

namespace {

constexpr uint32_t kWidth = 5;
constexpr uint32_t kHeight = 3;

// The picture, top row first: no row or column mirrors another, and 0 appears only where the RLE
// forms skip pixels with a delta.
constexpr uint8_t kIndexes[kHeight][kWidth] = {{1, 2, 3, 4, 5}, {0, 0, 1, 1, 1}, {5, 5, 5, 2, 3}};

// Its colours, blue, green, red, alpha: red and blue far apart in every entry, each alpha another.
constexpr PaletteEntry kColours[6] = {{0, 1, 250, 0},      {40, 8, 210, 64},   {80, 15, 170, 128},
                                      {120, 22, 130, 200}, {160, 29, 90, 254}, {200, 36, 50, 255}};

Bytes IndexesOf(uint32_t colourCount) {
  Bytes indexes;
  for (const auto& row : kIndexes) {
    for (const uint8_t index : row) indexes.push_back(static_cast<uint8_t>(index % colourCount));
  }
  return indexes;
}

// How a fixture is stored.
struct BmpForm {
  uint32_t headerSize = 40;  // 12 (OS/2 core), 40, 108 (V4) or 124 (V5)
  uint32_t bitCount = 8;
  uint32_t compression = 0;
  bool topDown = false;
  bool tableAlpha = false;           // the colour table's fourth bytes hold alpha; else 0
  uint8_t fourthByte = 0;            // 32-bit: the fourth byte of every pixel, unless pixelAlpha
  bool pixelAlpha = false;           // 32-bit: the fourth bytes hold each pixel's alpha
  std::vector<uint32_t> masks = {};  // red, green, blue and alpha masks in the header's fields
  Bytes rle = {};                    // compression 1 or 2: the RLE data, written by hand
};

uint32_t ColourCountOf(const BmpForm& form) { return form.bitCount == 1 ? 2 : 6; }

// Blue, green, red and alpha of every pixel as a truecolour form gives them: with the fourth
// bytes as stored where they are alpha, else 255.
Bytes TruecolourOf(const BmpForm& form, bool alphaGiven) {
  Bytes bgra;
  for (const uint8_t index : IndexesOf(6)) {
    const PaletteEntry& c = kColours[index];
    const uint8_t fourth = form.pixelAlpha ? c.alpha : form.fourthByte;
    bgra.insert(bgra.end(), {c.blue, c.green, c.red, alphaGiven ? fourth : uint8_t{255}});
  }
  return bgra;
}

// The rows of the uncompressed forms, in the order the file stores them, each padded to 4 bytes.
Bytes StoredRows(const BmpForm& form) {
  const Bytes indexes = IndexesOf(ColourCountOf(form));
  Bytes rows;
  for (uint32_t n = 0; n < kHeight; ++n) {
    const uint32_t y = form.topDown ? n : kHeight - 1 - n;
    Bytes row;
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint8_t index = indexes[y * kWidth + x];
      const PaletteEntry& c = kColours[index];
      if (form.bitCount >= 24) {
        row.insert(row.end(), {c.blue, c.green, c.red});
        if (form.bitCount == 32) row.push_back(form.pixelAlpha ? c.alpha : form.fourthByte);
      } else {
        const uint32_t perByte = 8 / form.bitCount;
        if (x % perByte == 0) row.push_back(0);
        row.back() |= static_cast<uint8_t>(index << (8 - form.bitCount * (x % perByte + 1)));
      }
    }
    row.resize((row.size() + 3) / 4 * 4, 0);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

Bytes BmpOf(const BmpForm& form) {
  const bool core = form.headerSize == 12;
  const uint32_t tableEntries = form.bitCount <= 8 ? ColourCountOf(form) : 0;
  const bool masksAfterHeader = form.headerSize == 40 && !form.masks.empty();
  const std::size_t tableStart = 14 + form.headerSize + (masksAfterHeader ? 12 : 0);
  const std::size_t dataOffset = tableStart + (core ? 3 : 4) * tableEntries;
  Bytes bmp(dataOffset, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(bmp, 10, static_cast<uint32_t>(dataOffset));
  PutLe32(bmp, 14, form.headerSize);
  if (core) {
    PutLe16(bmp, 18, kWidth);
    PutLe16(bmp, 20, kHeight);
    PutLe16(bmp, 22, 1);
    PutLe16(bmp, 24, form.bitCount);
  } else {
    PutLe32(bmp, 18, kWidth);
    PutLe32(bmp, 22, form.topDown ? static_cast<uint32_t>(-int32_t{kHeight}) : kHeight);
    PutLe16(bmp, 26, 1);
    PutLe16(bmp, 28, form.bitCount);
    PutLe32(bmp, 30, form.compression);
    PutLe32(bmp, 46, tableEntries);
    for (std::size_t m = 0; m < form.masks.size(); ++m) PutLe32(bmp, 54 + 4 * m, form.masks[m]);
  }
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const PaletteEntry& c = kColours[i];
    Bytes entry = {c.blue, c.green, c.red};
    if (!core) entry.push_back(form.tableAlpha ? c.alpha : uint8_t{0});
    PutBytes(bmp, tableStart + entry.size() * i, entry);
  }
  const bool rle = form.compression == 1 || form.compression == 2;
  const Bytes data = rle ? form.rle : StoredRows(form);
  bmp.insert(bmp.end(), data.begin(), data.end());
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  return bmp;
}

// The 5 x 3 picture in RLE8, bottom row first: a run of three and two single runs; a delta two
// pixels right over the two 0s, then a run; an absolute run of five, padded by a byte; the ends
// of the lines and of the bitmap.
const Bytes kRle8 = {3, 5, 1, 2, 1, 3, 0, 0,         // 5 5 5 2 3, end of line
                     0, 2, 2, 0, 3, 1, 0, 0,         // delta (2, 0), 1 1 1, end of line
                     0, 5, 1, 2, 3, 4, 5, 0, 0, 1};  // absolute 1 2 3 4 5, end of bitmap
// The same in RLE4: runs alternate the two nibbles of their byte; the absolute run of five
// indexes takes three bytes, padded to four.
const Bytes kRle4 = {0x03, 0x55, 0x02, 0x23, 0x00, 0x00,               // 5 5 5, then 2 3
                     0x00, 0x02, 0x02, 0x00, 0x03, 0x11, 0x00, 0x00,   // delta (2, 0), 1 1 1
                     0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01};  // absolute 1 2 3 4 5

const std::vector<uint32_t> kBgrMasks = {0x00FF0000, 0x0000FF00, 0x000000FF};
const std::vector<uint32_t> kBgraMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const std::vector<uint32_t> kNoAlphaMask = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};

TEST(ReadBmp, ReadsEveryFormToTheSamePixelsAndColours) {
  struct Case {
    const char* what;
    BmpForm form;
    bool alphaGiven;
  };
  const Case cases[] = {
      {"1-bit", {.bitCount = 1}, false},
      {"4-bit", {.bitCount = 4}, false},
      {"8-bit, alpha in the table", {.tableAlpha = true}, true},
      {"8-bit, top row first", {.topDown = true}, false},
      {"4-bit, top row first", {.bitCount = 4, .topDown = true}, false},
      {"RLE8", {.compression = 1, .rle = kRle8}, false},
      {"RLE8 with a V5 header", {.headerSize = 124, .compression = 1, .rle = kRle8}, false},
      {"RLE4", {.bitCount = 4, .compression = 2, .rle = kRle4}, false},
      {"8-bit with a V4 header", {.headerSize = 108}, false},
      {"8-bit with a V5 header, alpha in the table", {.headerSize = 124, .tableAlpha = true}, true},
      {"OS/2 core header, 1-bit", {.headerSize = 12, .bitCount = 1}, false},
      {"OS/2 core header, 4-bit", {.headerSize = 12, .bitCount = 4}, false},
      {"OS/2 core header, 8-bit", {.headerSize = 12}, false},
      {"24-bit", {.bitCount = 24}, false},
      {"24-bit, top row first", {.bitCount = 24, .topDown = true}, false},
      {"24-bit with a V5 header", {.headerSize = 124, .bitCount = 24}, false},
      {"OS/2 core header, 24-bit", {.headerSize = 12, .bitCount = 24}, false},
      {"32-bit with alpha", {.bitCount = 32, .pixelAlpha = true}, true},
      {"32-bit, fourth bytes 0", {.bitCount = 32}, false},
      {"32-bit with alpha, top row first",
       {.bitCount = 32, .topDown = true, .pixelAlpha = true},
       true},
      {"32-bit, bit fields after a 40-byte header",
       {.bitCount = 32, .compression = 3, .pixelAlpha = true, .masks = kBgrMasks},
       true},
      {"32-bit, V4 header with an alpha mask",
       {.headerSize = 108,
        .bitCount = 32,
        .compression = 3,
        .pixelAlpha = true,
        .masks = kBgraMasks},
       true},
      {"32-bit, V5 header with an alpha mask, top row first",
       {.headerSize = 124,
        .bitCount = 32,
        .compression = 3,
        .topDown = true,
        .pixelAlpha = true,
        .masks = kBgraMasks},
       true},
      // An alpha mask says that the fourth bytes are alpha, even when they are all 0 ...
      {"32-bit, V5 header with an alpha mask, alpha all 0",
       {.headerSize = 124, .bitCount = 32, .compression = 3, .masks = kBgraMasks},
       true},
      // ... and a header with room for one that holds 0 says that they are not.
      {"32-bit, V5 header without an alpha mask, fourth bytes 255",
       {.headerSize = 124,
        .bitCount = 32,
        .compression = 3,
        .fourthByte = 255,
        .masks = kNoAlphaMask},
       false},
      {"32-bit, V4 header, BI_RGB with alpha",
       {.headerSize = 108, .bitCount = 32, .pixelAlpha = true},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EditedPictureFile read = ReadBmp(BmpOf(c.form));
    ASSERT_EQ(read.problem, ReadProblem{});
    const EditedPicture& picture = read.picture;
    EXPECT_EQ(picture.width, static_cast<int32_t>(kWidth));
    EXPECT_EQ(picture.height, static_cast<int32_t>(kHeight));
    EXPECT_EQ(picture.alphaGiven, c.alphaGiven);
    if (c.form.bitCount >= 24) {
      EXPECT_EQ(picture.form, EditedForm::Truecolour);
      EXPECT_EQ(picture.truecolour, TruecolourOf(c.form, c.alphaGiven));
      continue;
    }
    EXPECT_EQ(picture.form, EditedForm::Indexed);
    EXPECT_EQ(picture.indexes, IndexesOf(ColourCountOf(c.form)));
    // The table as the file has it, entry for entry, with alpha 255 where it has none.
    ASSERT_EQ(picture.colours.size(), ColourCountOf(c.form));
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
      const PaletteEntry& got = picture.colours[i];
      const PaletteEntry& want = kColours[i];
      EXPECT_TRUE(got.blue == want.blue && got.green == want.green && got.red == want.red &&
                  got.alpha == (c.alphaGiven ? want.alpha : 255))
          << "entry " << i;
    }
  }
}

// A 4 x 2 RLE8 picture of the data given, read or refused.
TEST(ReadBmp, ReadsSoundRleDataAndRefusesHostileData) {
  struct Case {
    const char* what;
    uint32_t bitCount;
    Bytes rle;
    Bytes indexes;  // top row first, when read
    ReadProblem problem;
  };
  using Code = ReadProblemCode;
  const Case cases[] = {
      {"lines ended early keep 0", 8, {2, 1, 0, 0, 1, 2, 0, 0}, {2, 0, 0, 0, 1, 1, 0, 0}, {}},
      {"the bitmap ended early keeps 0", 8, {4, 1, 0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, {}},
      {"a delta up and right", 8, {1, 3, 0, 2, 2, 1, 1, 4, 0, 1}, {0, 0, 0, 4, 3, 0, 0, 0}, {}},
      {"a delta to the end of the top row", 8, {0, 2, 4, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
      {"data that stop once every line has ended",
       8,
       {4, 1, 0, 0, 4, 2, 0, 0},
       {2, 2, 2, 2, 1, 1, 1, 1},
       {}},
      {"an absolute run of three, padded",
       8,
       {0, 3, 3, 4, 5, 0, 0, 1},
       {0, 0, 0, 0, 3, 4, 5, 0},
       {}},
      {"RLE4 runs of odd length", 4, {3, 0x12, 0, 0, 1, 0x50, 0, 1}, {5, 0, 0, 0, 1, 2, 1, 0}, {}},
      {"an RLE4 absolute run of three in two bytes",
       4,
       {0, 3, 0x12, 0x30, 0, 1},
       {0, 0, 0, 0, 1, 2, 3, 0},
       {}},

      {"a run past the end of its row",
       8,
       {3, 1, 2, 1},
       {},
       {.code = Code::BmpRlePastRow, .x = 3, .y = 1}},
      {"an absolute run past the end of its row",
       8,
       {1, 1, 0, 4, 1, 2, 3, 4, 0, 1},
       {},
       {.code = Code::BmpRlePastRow, .x = 1, .y = 1}},
      {"a run after the last line", 8, {0, 0, 0, 0, 1, 1}, {}, {.code = Code::BmpRlePastPicture}},
      {"an end of line after the last line",
       8,
       {0, 0, 0, 0, 0, 0},
       {},
       {.code = Code::BmpRlePastPicture}},
      {"a delta past the end of the row",
       8,
       {2, 1, 0, 2, 3, 0},
       {},
       {.code = Code::BmpRleDeltaOutside, .x = 2, .y = 1}},
      {"a delta past the last row",
       8,
       {0, 2, 0, 3},
       {},
       {.code = Code::BmpRleDeltaOutside, .x = 0, .y = 1}},
      {"no data", 8, {}, {}, {.code = Code::BmpRleEndsEarly, .x = 0, .y = 1}},
      {"data that end before the end of the bitmap",
       8,
       {4, 1, 2},
       {},
       {.code = Code::BmpRleEndsEarly, .x = 4, .y = 1}},
      {"a delta cut short", 8, {0, 2, 1}, {}, {.code = Code::BmpRleEndsEarly, .x = 0, .y = 1}},
      {"an absolute run cut short",
       8,
       {1, 1, 0, 3, 7, 8},
       {},
       {.code = Code::BmpRleEndsEarly, .x = 1, .y = 1}},
      {"an absolute run without its pad byte",
       8,
       {0, 3, 7, 8, 9},
       {},
       {.code = Code::BmpRleEndsEarly, .x = 0, .y = 1}},
      {"an index past the colour table",
       8,
       {1, 6, 0, 1},
       {},
       {.code = Code::BmpIndexOutsideTable, .index = 6, .tableSize = 6, .x = 0, .y = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bmp =
        BmpOf({.bitCount = c.bitCount, .compression = c.bitCount == 8 ? 1u : 2u, .rle = c.rle});
    PutLe32(bmp, 18, 4);
    PutLe32(bmp, 22, 2);
    const EditedPictureFile read = ReadBmp(bmp);
    EXPECT_EQ(read.problem, c.problem);
    if (c.problem.code == Code::None) {
      EXPECT_EQ(read.picture.indexes, c.indexes);
    }
  }
}

// Rows whose width is not a multiple of 4 are padded to a whole 4-byte word, and editors write the
// padding as pixels past the row's end (ImageMagick a run of 3 zeros after a row of 25): those are
// dropped, and only what runs past the padding is refused.
TEST(ReadBmp, RlePixelsInARowsPaddingAreDropped) {
  struct Case {
    const char* what;
    uint32_t bitCount;
    uint32_t width;  // 2 rows of it
    Bytes rle;
    Bytes indexes;  // top row first, when read
    ReadProblem problem;
  };
  using Code = ReadProblemCode;
  const Case cases[] = {
      {"a row of 5 and its padding as a run of 3",
       8,
       5,
       {5, 1, 3, 0, 0, 0, 2, 2, 2, 0, 0, 0, 1},
       {2, 2, 0, 0, 0, 1, 1, 1, 1, 1},
       {}},
      {"one run through the row and its padding",
       8,
       5,
       {8, 5, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 5, 5, 5, 5, 5},
       {}},
      {"an absolute run into the padding",
       8,
       5,
       {0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 1, 2, 3, 4, 5},
       {}},
      {"RLE4: a row of 5 takes 3 bytes, padded to 4: 8 pixels",
       4,
       5,
       {8, 0x12, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 1, 2, 1, 2, 1},
       {}},
      {"a run past the padding",
       8,
       5,
       {5, 1, 4, 0, 0, 1},
       {},
       {.code = Code::BmpRlePastRow, .x = 5, .y = 1}},
      {"an absolute run past the padding",
       8,
       5,
       {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
       {},
       {.code = Code::BmpRlePastRow, .x = 0, .y = 1}},
      {"RLE4: a run past its padding",
       4,
       5,
       {9, 0x12, 0, 1},
       {},
       {.code = Code::BmpRlePastRow, .x = 0, .y = 1}},
      {"a delta from the padding",
       8,
       5,
       {7, 1, 0, 2, 0, 1},
       {},
       {.code = Code::BmpRleDeltaOutside, .x = 7, .y = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bmp =
        BmpOf({.bitCount = c.bitCount, .compression = c.bitCount == 8 ? 1u : 2u, .rle = c.rle});
    PutLe32(bmp, 18, c.width);
    PutLe32(bmp, 22, 2);
    const EditedPictureFile read = ReadBmp(bmp);
    EXPECT_EQ(read.problem, c.problem);
    if (c.problem.code == Code::None) {
      EXPECT_EQ(read.picture.indexes, c.indexes);
    }
  }
}

TEST(ReadBmp, RefusesRleStoredTopRowFirstAndCompressionsOfOtherBitDepths) {
  using Code = ReadProblemCode;
  EXPECT_EQ(ReadBmp(BmpOf({.compression = 1, .topDown = true, .rle = kRle8})).problem,
            ReadProblem{.code = Code::BmpRleTopDown});
  EXPECT_EQ(ReadBmp(BmpOf({.compression = 2, .rle = kRle4})).problem,
            (ReadProblem{.code = Code::BmpCompressed, .bitCount = 8, .compression = 2}));
  EXPECT_EQ(ReadBmp(BmpOf({.bitCount = 24, .compression = 3, .masks = kBgrMasks})).problem,
            (ReadProblem{.code = Code::BmpCompressed, .bitCount = 24, .compression = 3}));
  EXPECT_EQ(ReadBmp(BmpOf({.compression = 4})).problem,
            (ReadProblem{.code = Code::BmpCompressed, .bitCount = 8, .compression = 4}));
  // An OS/2 core header whose pixels start right after it, leaving no room for a colour table.
  Bytes core = BmpOf({.headerSize = 12});
  PutLe32(core, 10, 14 + 12);
  EXPECT_EQ(ReadBmp(core).problem, ReadProblem{.code = Code::BmpColourTableDoesNotFit});
}

}  // namespace
