// A picture of a game file scaled down for the contact sheet, its translucent pixels shown over a
// checkerboard so that the alpha can be seen.
#pragma once

#include <cstdint>

#include "core/ConverterState.h"
#include "sheet/RgbImage.h"

// The largest thumbnail: a sheet of them stays readable, and every picture of the game fits it at
// a quarter of its width or less.
constexpr int32_t kThumbnailWidth = 160;
constexpr int32_t kThumbnailHeight = 240;
// The checkerboard behind a thumbnail: squares of this many pixels, light in the top-left corner.
constexpr int32_t kCheckerSquare = 8;
constexpr Rgb kCheckerLight{0xFF, 0xFF, 0xFF};
constexpr Rgb kCheckerDark{0xC8, 0xC8, 0xC8};

// A picture as the converter shows it: its colour indexes and the palette they name.
struct IndexedPicture {
  const uint8_t* indexes;  // rows from the top: one byte per pixel, or for 16 colours two pixels
                           // per byte, the left one in the high nibble
  int32_t width;           // pixels, at least 1
  int32_t height;          // rows, at least 1
  int32_t colorCount;      // 256, or 16
  const Palette* palette;  // its entries' alpha is the pixel's: 255 opaque, 0 fully transparent
};

// The smallest whole factor that brings width x height within kThumbnailWidth x kThumbnailHeight;
// 1 for a picture that fits already.
int32_t ThumbnailFactor(int32_t width, int32_t height);

// The picture scaled down by factor: each thumbnail pixel is the box of factor x factor pixels
// (fewer at the right and bottom edges) averaged with their alpha, then laid over the checkerboard.
// The thumbnail is width / factor by height / factor pixels, rounded up.
RgbImage MakeThumbnail(const IndexedPicture& picture, int32_t factor);
