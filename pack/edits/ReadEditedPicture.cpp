#include "pack/edits/ReadEditedPicture.h"

#include "pack/edits/ReadBmp.h"
#include "pack/edits/ReadPng.h"

EditedPictureFile ReadEditedPicture(PictureFileForm form, std::span<const uint8_t> bytes) {
  return form == PictureFileForm::Png ? ReadPng(bytes) : ReadBmp(bytes);
}
