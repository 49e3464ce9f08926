#include "sheet/ContactSheet.h"

#include <algorithm>
#include <string>

#include "output/OutputName.h"
#include "output/WritePng.h"
#include "sheet/MakeThumbnail.h"

namespace {

// The rows that a row of cells takes below the one before it, its tallest thumbnail that high.
int64_t RowHeight(int32_t tallest) {
  return int64_t{tallest} + kCaptionGap + kCaptionHeight + kSheetMargin;
}

int32_t CeilDivide(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// The height of the thumbnail of the picture, known before it is made.
int32_t ThumbnailHeight(const PictureFacts& picture) {
  if (!HasPngForm(picture.width, picture.height)) return kEmptyCellHeight;
  return CeilDivide(picture.height, ThumbnailFactor(picture.width, picture.height));
}

}  // namespace

int64_t ContactSheet::Height() const {
  return rowsHeight_ + (rowCells_ > 0 ? RowHeight(rowTallest_) : 0);
}

void ContactSheet::Add(const PictureFacts& picture, const Palette& palette) {
  ++cells_;
  ++rowCells_;
  rowTallest_ = std::max(rowTallest_, ThumbnailHeight(picture));
  if (TooLarge()) {
    // Nothing more is drawn, and what was is given back at once.
    row_ = {};
    sheet_ = {};
  } else {
    SheetCell cell{PictureName(picture.prefix, picture.index, PictureFileForm::Bmp),
                   std::to_string(picture.width) + "x" + std::to_string(picture.height),
                   {}};
    if (HasPngForm(picture.width, picture.height)) {
      const IndexedPicture indexed{picture.pixels, picture.width, picture.height,
                                   picture.colorCount, &palette};
      cell.thumbnail = MakeThumbnail(indexed, ThumbnailFactor(picture.width, picture.height));
    } else {
      cell.thumbnail = EmptyThumbnail("NO PIXELS");
    }
    row_.push_back(std::move(cell));
  }
  if (rowCells_ < kSheetColumns) return;
  if (!TooLarge()) DrawRow();
  rowsHeight_ += RowHeight(rowTallest_);
  rowCells_ = 0;
  rowTallest_ = 0;
}

// Draws the cells of row_ below the rows drawn, as wide as a full row.
void ContactSheet::DrawRow() {
  const RgbImage band = DrawSheet(row_);
  row_.clear();
  const int32_t width = kSheetColumns * kCellWidth;
  if (sheet_.width == 0) sheet_ = RgbImage(width, kSheetMargin, kSheetGround);
  // The band's own top margin is the sheet's, drawn already or left by the row above.
  const int32_t rows = band.height - kSheetMargin;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  const std::size_t start = sheet_.pixels.size();
  const std::size_t needed = start + rowBytes * static_cast<std::size_t>(rows);
  // Grown by a quarter at a time, not doubled, so that a sheet near its largest takes little more.
  if (needed > sheet_.pixels.capacity()) {
    const std::size_t largest = rowBytes * static_cast<std::size_t>(kLargestSheetHeight);
    sheet_.pixels.reserve(std::max(needed, std::min(largest, needed + needed / 4)));
  }
  sheet_.pixels.resize(needed);
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* out = sheet_.pixels.data() + start + rowBytes * static_cast<std::size_t>(y);
    const uint8_t* in = band.At(0, kSheetMargin + y);
    const std::size_t drawn = 3 * static_cast<std::size_t>(band.width);
    std::copy(in, in + drawn, out);
    for (std::size_t k = drawn; k < rowBytes; k += 3) {
      out[k] = kSheetGround.red;
      out[k + 1] = kSheetGround.green;
      out[k + 2] = kSheetGround.blue;
    }
  }
  sheet_.height += rows;
}

RgbImage ContactSheet::Finish() {
  if (cells_ == 0 || TooLarge()) return {};
  // Fewer cells than a row make a sheet as narrow as they are.
  if (cells_ < static_cast<std::size_t>(kSheetColumns)) return DrawSheet(row_);
  if (rowCells_ > 0) DrawRow();
  rowsHeight_ = Height();
  rowCells_ = 0;
  return std::move(sheet_);
}
