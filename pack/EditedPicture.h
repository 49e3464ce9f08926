// A picture file from the directory of edits, read into what packing needs of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ConverterState.h"

enum class EditedForm {
  Indexed,    // colour indexes and a colour table: 8-bit or 4-bit BMP, indexed PNG
  Flattened,  // blue, green, red per pixel, no palette: the 24-bit BMP of a translucent picture
};

struct EditedPicture {
  EditedForm form = EditedForm::Indexed;
  int32_t width = 0;                  // pixels
  int32_t height = 0;                 // rows
  std::vector<uint8_t> indexes;       // Indexed: one per pixel, top row first
  std::vector<PaletteEntry> colours;  // Indexed: the file's colour table, blue, green, red, alpha
  bool alphaGiven = true;             // false for a BMP table whose fourth bytes are all 0:
                                      // written by an editor that keeps no alpha there
  std::vector<uint8_t> flattened;     // Flattened: blue, green, red per pixel, top row first
};

// A picture file as read: the picture, or why it cannot be used.
struct EditedPictureFile {
  std::string problem;  // empty when picture holds the file's picture
  EditedPicture picture;
};
