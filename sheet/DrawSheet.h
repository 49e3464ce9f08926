// v4conv's contact sheet: every picture of a game file as a captioned thumbnail in a grid
// (LayOutSheet), on a dark ground so that the checkerboard behind translucent pictures stands out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/RgbImage.h"

constexpr Rgb kSheetGround{0x38, 0x38, 0x38};
constexpr Rgb kCaptionColour{0xF0, 0xF0, 0xF0};
constexpr Rgb kDetailColour{0xB4, 0xB4, 0xB4};
constexpr Rgb kEmptyCellColour{0x58, 0x58, 0x58};
constexpr int32_t kEmptyCellHeight = 48;  // rows of a cell without a picture (EmptyThumbnail)

struct SheetCell {
  std::string name;    // first caption line: the picture's output name
  std::string detail;  // second caption line: its size, or why it has no thumbnail
  RgbImage thumbnail;  // at most kThumbnailWidth x kThumbnailHeight
};

// A thumbnail for a cell without a picture: a box of the empty-cell colour with word in its middle.
RgbImage EmptyThumbnail(std::string_view word);

// Writes text in the 5 x 7 font (font/Font5x7.h) with its top-left corner at x, y, each dot
// scale x scale pixels; what falls outside the image is left out.
void DrawRgbText(RgbImage& image, int32_t x, int32_t y, int32_t scale, std::string_view text,
                 Rgb colour);

// Draws the sheet of cells, in their order. Caption letters outside the font leave a gap.
RgbImage DrawSheet(const std::vector<SheetCell>& cells);
