// The colours that the mask of a picture and the changes picture of an edit give each kind of pixel
// an edit may not change freely: one colour a kind, the same in both, as the help and the man page
// list them.
#pragma once

#include <cstdint>

#include "pack/locks/PixelLocks.h"
#include "png/PngColour.h"

constexpr PngColour kNoTileColour{0xFF, 0x00, 0xFF, 0xFF};           // magenta
constexpr PngColour kSharedSheetByteColour{0x00, 0xFF, 0xFF, 0xFF};  // cyan
constexpr PngColour kPastStoredBytesColour{0xFF, 0x00, 0x00, 0xFF};  // red
// The changes picture only: a pixel of a colour that the picture's palette does not have.
constexpr PngColour kOutsidePaletteColour{0xFF, 0xFF, 0x00, 0xFF};  // yellow

// The colour of a lock; a Free pixel is fully transparent.
constexpr PngColour LockColour(PixelLock lock) {
  switch (lock) {
    case PixelLock::Free: break;
    case PixelLock::NoTile: return kNoTileColour;
    case PixelLock::SharedSheetByte: return kSharedSheetByteColour;
    case PixelLock::PastStoredBytes: return kPastStoredBytesColour;
  }
  return {0, 0, 0, 0};
}
