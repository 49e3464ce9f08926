#pragma once

#include <cstdint>
#include <span>

#include "output/OutputName.h"
#include "pack/edits/EditedPicture.h"

// Reads a picture file from the directory of edits in the form that its caller found it in (by
// its name, as convert names its files): a BMP through ReadBmp, a PNG through ReadPng.
EditedPictureFile ReadEditedPicture(PictureFileForm form, std::span<const uint8_t> bytes);
