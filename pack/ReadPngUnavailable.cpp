// The PNG reader of a build without libpng: every PNG is refused, saying why.
#include "pack/ReadPng.h"

bool PngReadable() { return false; }

EditedPictureFile ReadPng(std::span<const uint8_t>) {
  return {"this build of the program cannot read PNG (it was built without libpng)", {}};
}
