#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pack/edits/EditedPicture.h"

// Reads a picture file from the directory of edits by the form its name gives, as the converter
// names its files: ".BMP" through ReadBmp, ".png" through ReadPng.
EditedPictureFile ReadEditedPicture(const std::string& fileName, std::span<const uint8_t> bytes);
