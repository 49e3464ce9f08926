/*
 * Shifts each dot ForEachTextDot reports by at and paints it through FillRect, clipping included.
 */
#include "font/Font5x7.h"
#include "tools/Draw.h"

void DrawText(IndexImage& image, Point at, int32_t scale, std::string_view text, uint8_t index) {
  ForEachTextDot(text, scale, [&](int32_t x, int32_t y) {
    FillRect(image, {at.x + x, at.y + y, scale, scale}, index);
  });
}
