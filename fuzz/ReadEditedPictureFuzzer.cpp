// ReadEditedPicture on the input as a file of the directory of edits in the form FUZZ_EDIT_FORM
// (PictureFileForm::Bmp or Png): every input is refused with a reason or read whole and
// consistent.
#include <cstddef>
#include <cstdint>

#include "fuzz/EditedPictureCheck.h"
#include "pack/edits/ReadEditedPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckEditedPictureFile(ReadEditedPicture(FUZZ_EDIT_FORM, {data, size}));
  return 0;
}
