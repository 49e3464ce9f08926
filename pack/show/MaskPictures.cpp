#include "pack/show/MaskPictures.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "pack/show/MaskPng.h"

std::vector<PictureMask> MaskPictures(const GameCatalog& catalog, bool everyPicture,
                                      unsigned threads) {
  std::vector<PictureMask> masks(catalog.pictures.size());
  // Each thread takes every threads-th picture from its own first one: each writes its own masks.
  const auto maskEvery = [&](std::size_t first, std::size_t step) {
    for (std::size_t p = first; p < masks.size(); p += step) {
      const CatalogPicture& picture = catalog.pictures[p];
      if (picture.fault != Fault::None || picture.width <= 0 || picture.height <= 0) continue;
      const PixelLocks locks = LockedPixels(catalog, picture);
      masks[p].counts = locks.counts;
      if (locks.Locked() > 0 || everyPicture) {
        masks[p].png = MaskPng(locks, picture.width, picture.height);
      }
    }
  };
  const std::size_t step =
      std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(masks.size(), 1));
  std::vector<std::thread> helpers;
  std::size_t started = 1;  // the shares that a thread of their own takes, after the first
  try {
    for (; started < step; ++started) helpers.emplace_back(maskEvery, started, step);
  } catch (const std::system_error&) {
    // No more threads could be had: the calling thread takes the shares left.
  }
  maskEvery(0, step);
  for (std::size_t t = started; t < step; ++t) maskEvery(t, step);
  for (std::thread& helper : helpers) helper.join();
  return masks;
}
