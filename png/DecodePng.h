#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "png/PngColour.h"

enum class PngDecodeFault {
  None,
  Unavailable,    // this build has no libpng
  OutOfMemory,    // libpng could not be set up
  TooLarge,       // more pixels than the caller's limit: width and height say how many
  NotPng,         // no PNG signature
  HeaderInvalid,  // no IHDR first, or one with values that PNG does not have
  ChunkCrc,       // a critical chunk fails its CRC check: chunk names it
  Unreadable,     // libpng refused the file: message says why, in libpng's words
  EndsEarly,      // the file ends before its last row
  RowForm,        // libpng's rows are not of the size its transformations promise
};

// A PNG file as decoded: its pixels in one of two forms, whatever its colour type, bit depth and
// interlacing.
struct DecodedPng {
  PngDecodeFault fault = PngDecodeFault::None;
  std::string message;             // Unreadable: libpng's words
  std::string chunk;               // ChunkCrc: the type of the chunk, "IDAT"
  uint32_t width = 0;              // pixels, also for TooLarge
  uint32_t height = 0;             // rows, also for TooLarge
  bool indexed = false;            // colour type 3: samples are indexes into palette
  std::vector<PngColour> palette;  // indexed: every PLTE entry with its tRNS alpha (255 where
                                   // tRNS leaves it out), as many as PLTE holds
  bool alphaGiven = false;         // not indexed: the file has an alpha channel or tRNS
  int sampleBits = 8;              // not indexed: 8, or 16 for a 16-bit file
  std::vector<uint8_t> samples;    // top row first, no gaps; indexed: one index a pixel; else blue,
                                   // green, red, alpha a pixel (alpha 255, or 0xFFFF, without any
                                   // in the file), grey as three equal channels, 16-bit samples
                                   // high byte first
};

// Decodes a PNG file held in memory. Its signature, header and critical chunks are checked first
// (CheckPngChunks), so that the faults of damaged files have their own codes. The file's size is
// checked before any row is allocated: a
// picture of more than largestPixelCount pixels is refused (TooLarge) with its width and height.
// Ancillary chunks are not used, and at most a few small ones are kept; compressed data after the
// last row are not inflated. No fault is thrown: it is in the result, with no pixels.
DecodedPng DecodePng(std::span<const uint8_t> file, uint32_t largestPixelCount);
