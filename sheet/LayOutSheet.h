// Where the cells of v4conv's contact sheet go: a grid of columns of one width, filled row by row
// in the order of the pictures; each row is as tall as its tallest thumbnail, and the two caption
// lines of its cells line up below it.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/MakeThumbnail.h"

constexpr int32_t kSheetColumns = 8;
constexpr int32_t kSheetMargin = 12;  // pixels around each cell's thumbnail and below its captions
constexpr int32_t kCellWidth = kThumbnailWidth + 2 * kSheetMargin;
constexpr int32_t kCaptionScale = 2;  // caption letters are 10 x 14 pixels
constexpr int32_t kCaptionGap = 6;    // above a row's captions, below its tallest thumbnail
constexpr int32_t kCaptionLineHeight = 7 * kCaptionScale + 4;
constexpr int32_t kCaptionHeight = 2 * kCaptionLineHeight;

struct CellSize {
  int32_t width;   // at most kThumbnailWidth
  int32_t height;  // at most kThumbnailHeight
};

struct CellPlace {
  int32_t x;  // top-left corner of the cell's thumbnail on the sheet
  int32_t y;
  int32_t centreX;   // the middle of the cell's column, where its captions are centred
  int32_t captionY;  // top of the cell's first caption line
};

struct SheetLayout {
  int32_t width = 0;             // pixels
  int32_t height = 0;            // rows
  std::vector<CellPlace> cells;  // in the order of the sizes given
};

// Places cells of the given thumbnail sizes: at most kSheetColumns to a row, each thumbnail
// centred in its column and at the top of its row.
SheetLayout LayOutSheet(const std::vector<CellSize>& sizes);
