#pragma once

#include <cstddef>
#include <cstdint>

#include "png/PngColour.h"

// The two forms of PNG that the program writes.
enum class PngColourType {
  Palette,  // colour indexes into PLTE, with tRNS when asked
  Rgb,      // red, green and blue, 8 bits each
};

// A picture to encode, held by the caller for the length of the call.
struct PngPicture {
  uint32_t width = 0;   // pixels, at least 1
  uint32_t height = 0;  // rows, at least 1
  PngColourType colourType = PngColourType::Rgb;
  int bitDepth = 8;  // Palette: 8; 4 or 2 with two or four pixels a byte, the left one in the
                     // highest bits
  const PngColour* palette = nullptr;  // Palette: the PLTE entries
  int paletteCount = 0;                // Palette: 1 to 256
  bool writeAlpha = false;             // Palette: tRNS with the alpha of all paletteCount entries
  const uint8_t* rows = nullptr;       // the top row first, as the PNG stores a row's pixels
  std::size_t rowStride = 0;           // bytes from the start of one row to the next
  bool quick = false;  // the quickest compression and no row filters: for pictures of a few
                       // colours in long runs (the masks), which it still makes small
};

// Receives the file's bytes in order, a block at a time, as libpng produces them.
using PngSink = void (*)(void* context, const uint8_t* bytes, std::size_t count);

// Encodes picture as a PNG file (no interlacing, libpng's default compression and filters unless
// quick) and hands its bytes to sink with context. The indexed writer of output/ streams them to
// the output file; the contact sheet and the masks collect them in memory. Returns false when
// libpng failed (it ran out of memory) or this build has no libpng; the bytes given by then are no
// whole file.
bool EncodePng(const PngPicture& picture, PngSink sink, void* context);
