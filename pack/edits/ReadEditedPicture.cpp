/*
 * Picks the reader by the last four characters of the name, case and all: "A.bmp" and "A.PNG" get
 * NameUnknown without a look at their bytes.
 */
#include "pack/edits/ReadEditedPicture.h"

#include "pack/edits/ReadBmp.h"
#include "pack/edits/ReadPng.h"

EditedPictureFile ReadEditedPicture(const std::string& fileName, std::span<const uint8_t> bytes) {
  const auto endsWith = [&](const char* extension) {
    const std::string tail(extension);
    return fileName.size() >= tail.size() &&
           fileName.compare(fileName.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".BMP")) return ReadBmp(bytes);
  if (endsWith(".png")) return ReadPng(bytes);
  return {{.code = ReadProblemCode::NameUnknown}, {}};
}
