/*
 * Draws the pixels of contact sheets: thumbnails are copied row by row, captions built from filled
 * squares. DrawSheet gives the thumbnail sizes to LayOutSheet, makes the sheet as large as the
 * layout says, then places each cell by the index it shares with its layout entry. Text ends in
 * FillRect, which clips at the image's edges, while Blit does not clip and relies on the layout.
 */
#include "sheet/DrawSheet.h"

#include <algorithm>
#include <cstring>

#include "font/Font5x7.h"
#include "sheet/LayOutSheet.h"

namespace {

void FillRect(RgbImage& image, int32_t left, int32_t top, int32_t width, int32_t height,
              Rgb colour) {
  // Clipping keeps the part inside: left -2 with width 5 colours columns 0 to 2.
  const int32_t right = std::min(left + width, image.width);
  const int32_t bottom = std::min(top + height, image.height);
  for (int32_t y = std::max(top, 0); y < bottom; ++y) {
    for (int32_t x = std::max(left, 0); x < right; ++x) {
      uint8_t* pixel = image.At(x, y);
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

// Copies picture onto image with its top-left corner at x, y; it lies inside the image.
void Blit(RgbImage& image, const RgbImage& picture, int32_t x, int32_t y) {
  for (int32_t row = 0; row < picture.height; ++row) {
    // Each row is one run of 3 bytes a pixel, so a picture reaching past the right edge would
    // spill into the next row.
    std::memcpy(image.At(x, y + row), picture.At(0, row),
                3 * static_cast<std::size_t>(picture.width));
  }
}

void DrawCentredText(RgbImage& image, int32_t centreX, int32_t y, std::string_view text,
                     Rgb colour) {
  DrawRgbText(image, centreX - TextWidth(text, kCaptionScale) / 2, y, kCaptionScale, text, colour);
}

}  // namespace

RgbImage EmptyThumbnail(std::string_view word) {
  RgbImage box(kThumbnailWidth, kEmptyCellHeight, kEmptyCellColour);
  // Letters are 7 dots high at scale 2, so (48 - 14) / 2 puts their top at row 17.
  DrawCentredText(box, kThumbnailWidth / 2, (kEmptyCellHeight - 7 * kCaptionScale) / 2, word,
                  kCaptionColour);
  return box;
}

void DrawRgbText(RgbImage& image, int32_t x, int32_t y, int32_t scale, std::string_view text,
                 Rgb colour) {
  ForEachTextDot(text, scale, [&](int32_t dotX, int32_t dotY) {
    // The dot offsets are added unmultiplied: the walk was given the scale and yields them in
    // pixels.
    FillRect(image, x + dotX, y + dotY, scale, scale, colour);
  });
}

RgbImage DrawSheet(const std::vector<SheetCell>& cells) {
  std::vector<CellSize> sizes;
  for (const SheetCell& cell : cells) {
    sizes.push_back({cell.thumbnail.width, cell.thumbnail.height});
  }
  const SheetLayout layout = LayOutSheet(sizes);
  RgbImage sheet(layout.width, layout.height, kSheetGround);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const CellPlace& place = layout.cells[k];
    Blit(sheet, cells[k].thumbnail, place.x, place.y);
    DrawCentredText(sheet, place.centreX, place.captionY, cells[k].name, kCaptionColour);
    DrawCentredText(sheet, place.centreX, place.captionY + kCaptionLineHeight, cells[k].detail,
                    kDetailColour);
  }
  return sheet;
}
