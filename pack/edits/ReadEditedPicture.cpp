#include "pack/edits/ReadEditedPicture.h"

#include "pack/edits/ReadBmp.h"
#include "pack/edits/ReadPng.h"

EditedPictureFile ReadEditedPicture(PictureFileForm form, std::span<const uint8_t> bytes) {
  // Said as it is, before either reader finds it too short for its header.
  if (bytes.empty()) return {{.code = ReadProblemCode::EmptyFile}, {}};
  return form == PictureFileForm::Png ? ReadPng(bytes) : ReadBmp(bytes);
}
