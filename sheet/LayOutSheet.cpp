/*
 * Walks the sizes one row at a time, finding the row's tallest thumbnail first, because the
 * caption line and the top of the next row depend on it.
 */
#include "sheet/LayOutSheet.h"

#include <algorithm>

SheetLayout LayOutSheet(const std::vector<CellSize>& sizes) {
  SheetLayout layout;
  const auto count = static_cast<int32_t>(sizes.size());
  // No sizes still give one column: an empty sheet is 184 x 12 pixels.
  const int32_t columns = std::clamp(count, 1, kSheetColumns);
  layout.width = columns * kCellWidth;
  int32_t rowTop = kSheetMargin;
  for (int32_t first = 0; first < count; first += columns) {
    const int32_t end = std::min(first + columns, count);
    int32_t tallest = 0;
    for (int32_t k = first; k < end; ++k) tallest = std::max(tallest, sizes[k].height);
    const int32_t captionY = rowTop + tallest + kCaptionGap;
    for (int32_t k = first; k < end; ++k) {
      const int32_t columnLeft = (k - first) * kCellWidth;
      // A thumbnail 100 wide in the second column starts at 184 + 42 = 226.
      layout.cells.push_back({columnLeft + (kCellWidth - sizes[k].width) / 2, rowTop,
                              columnLeft + kCellWidth / 2, captionY});
    }
    rowTop = captionY + kCaptionHeight + kSheetMargin;
  }
  layout.height = rowTop;
  return layout;
}
