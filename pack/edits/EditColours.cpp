/*
 * Turns either form of edited picture into one layout of four bytes a pixel.
 */
#include "pack/edits/EditColours.h"

std::vector<uint8_t> EditColours(const EditedPicture& edit) {
  if (edit.form == EditedForm::Truecolour) return edit.truecolour;
  std::vector<uint8_t> colours(4 * edit.indexes.size());
  for (std::size_t p = 0; p < edit.indexes.size(); ++p) {
    const uint8_t index = edit.indexes[p];
    // The table can be shorter than 256 entries: with 16, index 16 takes the fallback.
    const PaletteEntry entry =
        index < edit.colours.size() ? edit.colours[index] : PaletteEntry{0, 0, 0, 255};
    colours[4 * p] = entry.blue;
    colours[4 * p + 1] = entry.green;
    colours[4 * p + 2] = entry.red;
    colours[4 * p + 3] = entry.alpha;
  }
  return colours;
}
