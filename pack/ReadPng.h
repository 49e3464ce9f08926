#pragma once

#include <cstdint>
#include <span>

#include "pack/EditedPicture.h"

// Reads an indexed PNG (colour type 3, any bit depth, interlaced or not) through libpng: its
// indexes, its PLTE colours and the alpha of its tRNS entries (255 for the entries tRNS leaves
// out). PNG files of other colour types, damaged files and files whose indexes name no PLTE entry
// are refused.
EditedPictureFile ReadPng(std::span<const uint8_t> bytes);

// True when this build can read PNG (it was built with libpng).
bool PngReadable();
