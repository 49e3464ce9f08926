// The checks on an edited picture file as the packer reads it, shared by the reader and the pack
// harnesses: a refusal says why; a picture read is whole, with as many colour indexes (or
// truecolour pixels) as its width and height give and every index within its colour table. A
// read past the input is the sanitizer's to find: the harnesses hand the readers exactly the
// input's bytes.
#pragma once

#include "pack/edits/EditedPicture.h"

void CheckEditedPictureFile(const EditedPictureFile& read);
