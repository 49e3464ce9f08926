// The contact sheet of one game file, as v4conv sheet draws it: a cell for each picture that the
// converter shows (a picture it skips has none), in the order it shows them, drawn a row at a time
// as they come, so that only one row of thumbnails is held beside the sheet. A sheet is at most
// kLargestSheetHeight rows high: past that, the cells of a file are counted and no longer drawn,
// and its sheet is refused, so that the memory a sheet takes is bounded whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "sheet/DrawSheet.h"
#include "sheet/LayOutSheet.h"

// The most rows a sheet may have: 1472 x 16384 pixels, 72 MB of RGB, which holds the 511 pictures
// of the largest BK.AFS in 64 rows of 166 and many times the pictures of any other game file.
constexpr int32_t kLargestSheetHeight = 16384;

class ContactSheet {
 public:
  // Adds the cell of a picture as the converter shows it: picture.pixels and palette hold it
  // during the call.
  void Add(const PictureFacts& picture, const Palette& palette);

  // The cells added.
  std::size_t Cells() const { return cells_; }

  // The rows that the sheet of the cells added has, drawn or not.
  int64_t Height() const;

  // Whether the sheet is higher than kLargestSheetHeight: it is not drawn, and Finish gives none.
  bool TooLarge() const { return Height() > kLargestSheetHeight; }

  // The sheet of the cells added, as DrawSheet draws them all at once; empty (0 x 0) when there
  // are none, or the sheet is too large.
  RgbImage Finish();

 private:
  void DrawRow();

  std::vector<SheetCell> row_;  // the cells of the row being filled, while the sheet is drawn
  RgbImage sheet_;              // the rows drawn so far, kSheetColumns wide, its margin on top
  std::size_t cells_ = 0;       // cells added
  int64_t rowsHeight_ = kSheetMargin;  // rows of the sheet down to the row being filled
  int32_t rowCells_ = 0;               // cells in the row being filled
  int32_t rowTallest_ = 0;             // the tallest thumbnail of that row, in rows
};
