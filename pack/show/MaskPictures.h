// The masks of every picture of a game file (MaskPng), as v4conv mask writes them and the workbench
// serves them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack/catalog/GameCatalog.h"
#include "pack/locks/PixelLocks.h"

struct PictureMask {
  std::array<std::size_t, kPixelLockKinds> counts{};  // its pixels of each lock
  std::vector<uint8_t> png;  // the mask as a PNG file; empty for a picture whose every pixel is
                             // free (unless every mask was asked for), a picture without pixels or
                             // skipped, or when libpng failed
};

// For each picture of catalog, in its order, its mask: with everyPicture, also of the pictures
// whose every pixel is free. The pictures are shared out among up to threads threads (the calling
// one among them), which changes nothing of the result.
std::vector<PictureMask> MaskPictures(const GameCatalog& catalog, bool everyPicture,
                                      unsigned threads);
