// A picture file from the directory of edits, read into what packing needs of it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ConverterState.h"
#include "pack/edits/ReadProblem.h"

enum class EditedForm {
  Indexed,     // colour indexes and a colour table: 8-bit or 4-bit BMP, indexed PNG
  Truecolour,  // a colour for each pixel, no colour table: RGB and RGBA PNG, 24- and 32-bit BMP
};

struct EditedPicture {
  EditedForm form = EditedForm::Indexed;
  int32_t width = 0;                  // pixels
  int32_t height = 0;                 // rows
  std::vector<uint8_t> indexes;       // Indexed: one per pixel, top row first
  std::vector<PaletteEntry> colours;  // Indexed: the file's colour table entry for entry, as many
                                      // as it has, blue, green, red, alpha; the alpha is 255
                                      // where the file has none
  std::vector<uint8_t> truecolour;    // Truecolour: blue, green, red, alpha per pixel, top row
                                      // first; the alpha is 255 where the file has none
  bool alphaGiven = true;  // false when the file keeps no alpha: a BMP colour table whose fourth
                           // bytes are all 0 or of 3-byte entries, a 32-bit BMP whose fourth bytes
                           // are all 0 or not alpha by its masks, a 24-bit BMP, an RGB or grey PNG
                           // without tRNS; an indexed PNG always has alpha (255 without tRNS)
};

// A picture file as read: the picture, or why it cannot be used.
struct EditedPictureFile {
  ReadProblem problem;  // code None when picture holds the file's picture
  EditedPicture picture;
};
