#pragma once

#include <cstdint>
#include <span>

#include "pack/edits/EditedPicture.h"

// Reads a PNG through DecodePng (png/), interlaced or not. An indexed PNG (colour type 3, any bit
// depth) gives its indexes, its PLTE colours and the alpha of its tRNS entries (255 for the entries
// tRNS leaves out); files whose indexes name no PLTE entry are refused. An RGB, RGBA, grey or
// grey-and-alpha PNG gives a colour for each pixel, with its alpha where the file has an alpha
// channel or tRNS; a 16-bit one is taken only when every sample is one of the 256 steps that 8
// bits give (a multiple of 257), since the game's colours have 8 bits. Damaged files and pictures
// larger than any of the game are refused, and so is every PNG in a build without libpng
// (PngAvailable).
EditedPictureFile ReadPng(std::span<const uint8_t> bytes);
