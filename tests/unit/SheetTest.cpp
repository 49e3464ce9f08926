// The contact sheet's pieces: the thumbnail factor, the box filter and checkerboard of a thumbnail,
// the grid layout, that the sheet puts each thumbnail where the layout says, and that a sheet
// drawn a row at a time (ContactSheet) is the one drawn at once, up to its largest size.
#include <gtest/gtest.h>

#include <vector>

#include "output/OutputName.h"
#include "sheet/ContactSheet.h"
#include "sheet/DrawSheet.h"
#include "sheet/LayOutSheet.h"
#include "sheet/MakeThumbnail.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes PixelOf(const RgbImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2]};
}

Palette OpaquePalette() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) palette.entries[i] = {0, 0, 0, 255};
  // Red and blue apart, so that a swap shows: blue, green, red, alpha.
  palette.entries[1] = {10, 0, 200, 255};
  palette.entries[2] = {30, 0, 100, 255};
  palette.entries[3] = {50, 90, 0, 255};
  palette.entries[4] = {250, 0, 1, 255};
  return palette;
}

TEST(ThumbnailFactorTest, SmallestWholeFactorThatFits160By240) {
  struct Case {
    int32_t width, height, factor;
  };
  for (const Case& c : {Case{640, 448, 4}, Case{704, 384, 5}, Case{448, 320, 3}, Case{120, 1024, 5},
                        Case{160, 240, 1}, Case{161, 1, 2}, Case{1, 241, 2}, Case{3, 2, 1}}) {
    EXPECT_EQ(ThumbnailFactor(c.width, c.height), c.factor) << c.width << " x " << c.height;
  }
}

// A 3 x 3 picture halved: each thumbnail pixel is the rounded mean of its box, the boxes at the
// right and bottom edges holding the pixels there are.
TEST(MakeThumbnailTest, BoxesAreAveragedWithTheEdgeBoxesShort) {
  const Palette palette = OpaquePalette();
  const Bytes indexes = {1, 2, 3, 4, 1, 2, 3, 4, 1};
  const RgbImage thumbnail = MakeThumbnail({indexes.data(), 3, 3, 256, &palette}, 2);
  ASSERT_EQ(thumbnail.width, 2);
  ASSERT_EQ(thumbnail.height, 2);
  // Red of 1, 2, 4, 1 = 200, 100, 1, 200: 501 / 4 = 125.25; blue 10, 30, 250, 10 = 75.
  EXPECT_EQ(PixelOf(thumbnail, 0, 0), (Bytes{125, 0, 75}));
  EXPECT_EQ(PixelOf(thumbnail, 1, 0), (Bytes{50, 45, 40}));  // 3 over 2: red (0 + 100) / 2
  EXPECT_EQ(PixelOf(thumbnail, 0, 1), (Bytes{1, 45, 150}));  // 3, 4: red 0.5 rounds up
  EXPECT_EQ(PixelOf(thumbnail, 1, 1), (Bytes{200, 0, 10}));  // 1 alone
}

TEST(MakeThumbnailTest, SixteenColourPicturesReadTheLeftPixelFromTheHighNibble) {
  const Palette palette = OpaquePalette();
  const Bytes indexes = {0x12, 0x34};
  const RgbImage thumbnail = MakeThumbnail({indexes.data(), 4, 1, 16, &palette}, 1);
  ASSERT_EQ(thumbnail.width, 4);
  EXPECT_EQ(PixelOf(thumbnail, 0, 0), (Bytes{200, 0, 10}));
  EXPECT_EQ(PixelOf(thumbnail, 1, 0), (Bytes{100, 0, 30}));
  EXPECT_EQ(PixelOf(thumbnail, 2, 0), (Bytes{0, 90, 50}));
  EXPECT_EQ(PixelOf(thumbnail, 3, 0), (Bytes{1, 0, 250}));
}

// Translucent pixels lie over 8-pixel squares, light in the top-left corner: a fully transparent
// pixel shows the square, a half-transparent black one darkens it by half.
TEST(MakeThumbnailTest, TranslucentPixelsShowTheCheckerboard) {
  Palette palette = OpaquePalette();
  palette.entries[5] = {0, 0, 0, 0};
  palette.entries[6] = {0, 0, 0, 128};
  Bytes indexes(2 * 20, 5);
  for (std::size_t x = 0; x < 20; ++x) indexes[20 + x] = 6;
  const RgbImage thumbnail = MakeThumbnail({indexes.data(), 20, 2, 256, &palette}, 1);
  const Bytes light = {kCheckerLight.red, kCheckerLight.green, kCheckerLight.blue};
  const Bytes dark = {kCheckerDark.red, kCheckerDark.green, kCheckerDark.blue};
  for (int32_t x : {0, 7, 16, 19}) EXPECT_EQ(PixelOf(thumbnail, x, 0), light) << x;
  for (int32_t x : {8, 15}) EXPECT_EQ(PixelOf(thumbnail, x, 0), dark) << x;
  // 127 x 255 / 255 and 127 x 200 / 255 = 99.6, to the nearest.
  EXPECT_EQ(PixelOf(thumbnail, 0, 1), (Bytes{127, 127, 127}));
  EXPECT_EQ(PixelOf(thumbnail, 8, 1), (Bytes{100, 100, 100}));
}

TEST(LayOutSheetTest, CellsFillRowsOfEightEachAsTallAsItsTallestThumbnail) {
  std::vector<CellSize> sizes(9, CellSize{150, 107});
  sizes[2] = {100, 16};
  sizes[5] = {24, 205};
  sizes[8] = {160, 48};
  const SheetLayout layout = LayOutSheet(sizes);
  ASSERT_EQ(layout.cells.size(), 9u);
  EXPECT_EQ(layout.width, 8 * kCellWidth);
  const int32_t firstCaption = kSheetMargin + 205 + kCaptionGap;
  const int32_t secondRow = firstCaption + kCaptionHeight + kSheetMargin;
  const int32_t secondCaption = secondRow + 48 + kCaptionGap;
  EXPECT_EQ(layout.height, secondCaption + kCaptionHeight + kSheetMargin);
  struct Expected {
    std::size_t cell;
    CellPlace place;
  };
  const int32_t middle = kCellWidth / 2;
  for (const Expected& e :
       {Expected{0, {(kCellWidth - 150) / 2, kSheetMargin, middle, firstCaption}},
        Expected{2, {2 * kCellWidth + 42, kSheetMargin, 2 * kCellWidth + middle, firstCaption}},
        Expected{7, {7 * kCellWidth + 17, kSheetMargin, 7 * kCellWidth + middle, firstCaption}},
        Expected{8, {kSheetMargin, secondRow, middle, secondCaption}}}) {
    const CellPlace& got = layout.cells[e.cell];
    EXPECT_EQ(got.x, e.place.x) << e.cell;
    EXPECT_EQ(got.y, e.place.y) << e.cell;
    EXPECT_EQ(got.centreX, e.place.centreX) << e.cell;
    EXPECT_EQ(got.captionY, e.place.captionY) << e.cell;
  }
}

TEST(LayOutSheetTest, FewerCellsThanARowMakeANarrowerSheet) {
  const SheetLayout layout = LayOutSheet({{50, 40}, {60, 30}, {70, 20}});
  EXPECT_EQ(layout.width, 3 * kCellWidth);
  EXPECT_EQ(layout.height, kSheetMargin + 40 + kCaptionGap + kCaptionHeight + kSheetMargin);
}

TEST(DrawSheetTest, ThumbnailsGoWhereTheLayoutPlacesThemAndCaptionsBelow) {
  RgbImage first(3, 2, {1, 2, 3});
  first.At(2, 1)[0] = 99;  // its bottom-right corner
  std::vector<SheetCell> cells = {{"BU_000.BMP", "3x2", first},
                                  {"BU_001.BMP", "SKIPPED", EmptyThumbnail("")}};
  const RgbImage sheet = DrawSheet(cells);
  const SheetLayout layout = LayOutSheet({{3, 2}, {kThumbnailWidth, cells[1].thumbnail.height}});
  ASSERT_EQ(sheet.width, layout.width);
  ASSERT_EQ(sheet.height, layout.height);
  const CellPlace& a = layout.cells[0];
  EXPECT_EQ(PixelOf(sheet, a.x, a.y), (Bytes{1, 2, 3}));
  EXPECT_EQ(PixelOf(sheet, a.x + 2, a.y + 1), (Bytes{99, 2, 3}));
  EXPECT_EQ(PixelOf(sheet, a.x - 1, a.y),
            (Bytes{kSheetGround.red, kSheetGround.green, kSheetGround.blue}));
  const CellPlace& b = layout.cells[1];
  EXPECT_EQ(PixelOf(sheet, b.x, b.y),
            (Bytes{kEmptyCellColour.red, kEmptyCellColour.green, kEmptyCellColour.blue}));
  // The first caption's letters lie on its line and nowhere above it.
  const auto captionDots = [&](int32_t top, int32_t bottom) {
    int dots = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = 0; x < kCellWidth; ++x) dots += sheet.At(x, y)[0] == kCaptionColour.red;
    }
    return dots;
  };
  EXPECT_GT(captionDots(a.captionY, a.captionY + 7 * kCaptionScale), 100);
  EXPECT_EQ(captionDots(a.y, a.captionY), 0);
}

// The picture of index that the tests below add: of every other height, and every seventh one
// without pixels, so that rows differ in height and hold empty cells.
PictureFacts Picture(int32_t index, const Bytes& pixels) {
  const int32_t width = index % 7 == 6 ? 0 : 40 + index % 3 * 30;
  return {"BU_", index, width, 20 + index * 37 % 300, 256, 8, false, false, pixels.data()};
}

TEST(ContactSheetTest, DrawnARowAtATimeItIsTheSheetDrawnAtOnce) {
  const Palette palette = OpaquePalette();
  Bytes pixels(200 * 400);
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k % 5);
  // Fewer cells than a row, a row, a row and one, full rows, full rows and part of one.
  for (const int32_t count : {1, 7, 8, 9, 16, 21}) {
    ContactSheet sheet;
    std::vector<SheetCell> cells;
    for (int32_t k = 0; k < count; ++k) {
      const PictureFacts picture = Picture(k, pixels);
      sheet.Add(picture, palette);
      SheetCell cell{PictureName("BU_", k, PictureFileForm::Bmp),
                     std::to_string(picture.width) + "x" + std::to_string(picture.height),
                     {}};
      cell.thumbnail =
          picture.width == 0
              ? EmptyThumbnail("NO PIXELS")
              : MakeThumbnail({pixels.data(), picture.width, picture.height, 256, &palette},
                              ThumbnailFactor(picture.width, picture.height));
      cells.push_back(std::move(cell));
    }
    const RgbImage whole = DrawSheet(cells);
    EXPECT_EQ(sheet.Height(), whole.height) << count;
    const RgbImage drawn = sheet.Finish();
    EXPECT_EQ(drawn.width, whole.width) << count;
    EXPECT_EQ(drawn.height, whole.height) << count;
    EXPECT_TRUE(drawn.pixels == whole.pixels) << count;
  }
}

TEST(ContactSheetTest, ASheetPastItsLargestSizeIsCountedNotDrawn) {
  const Palette palette = OpaquePalette();
  const Bytes pixel = {1};
  const PictureFacts dot{"BK_", 0, 1, 1, 256, 8, false, false, pixel.data()};
  // One-pixel thumbnails make rows of 55 under a margin of 12: 297 rows fit, a 298th does not.
  const int32_t rowHeight = 1 + kCaptionGap + kCaptionHeight + kSheetMargin;
  ASSERT_EQ(kSheetMargin + 297 * rowHeight, 16347);
  for (const int32_t rows : {297, 298}) {
    ContactSheet sheet;
    for (int32_t k = 0; k < (rows - 1) * kSheetColumns + 1; ++k) sheet.Add(dot, palette);
    EXPECT_EQ(sheet.Height(), kSheetMargin + rows * rowHeight);
    EXPECT_EQ(sheet.TooLarge(), rows == 298);
    const RgbImage drawn = sheet.Finish();
    EXPECT_EQ(drawn.height, rows == 298 ? 0 : 16347);
    EXPECT_EQ(drawn.pixels.empty(), rows == 298);
  }
}

}  // namespace
