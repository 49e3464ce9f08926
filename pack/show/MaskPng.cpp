#include "pack/show/MaskPng.h"

#include "pack/show/ShowColours.h"
#include "png/EncodePng.h"

namespace {

void AppendBytes(void* context, const uint8_t* bytes, std::size_t count) {
  auto* file = static_cast<std::vector<uint8_t>*>(context);
  file->insert(file->end(), bytes, bytes + count);
}

}  // namespace

std::vector<uint8_t> MaskPng(const PixelLocks& locks, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  // The locks are the colour indexes, entry k the colour of PixelLock k, four pixels a byte: the
  // four kinds take two bits, and a quarter of the bytes is a quarter of the time to compress.
  PngColour palette[kPixelLockKinds];
  for (std::size_t k = 0; k < kPixelLockKinds; ++k) palette[k] = LockColour(PixelLock(k));
  const auto columns = static_cast<std::size_t>(width);
  const std::size_t rowBytes = (columns + 3) / 4;
  std::vector<uint8_t> rows(rowBytes * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const auto* from = reinterpret_cast<const uint8_t*>(locks.pixels.data()) + y * columns;
    uint8_t* to = rows.data() + y * rowBytes;
    // The leftmost pixel of a byte in its highest bits, as PNG packs them.
    std::size_t x = 0;
    for (; x + 4 <= columns; x += 4) {
      to[x / 4] =
          static_cast<uint8_t>(from[x] << 6 | from[x + 1] << 4 | from[x + 2] << 2 | from[x + 3]);
    }
    for (; x < columns; ++x) to[x / 4] |= static_cast<uint8_t>(from[x] << (6 - 2 * (x % 4)));
  }
  PngPicture picture;
  picture.width = static_cast<uint32_t>(width);
  picture.height = static_cast<uint32_t>(height);
  picture.colourType = PngColourType::Palette;
  picture.bitDepth = 2;
  picture.palette = palette;
  picture.paletteCount = static_cast<int>(kPixelLockKinds);
  picture.writeAlpha = true;
  picture.rows = rows.data();
  picture.rowStride = rowBytes;
  picture.quick = true;
  std::vector<uint8_t> file;
  if (!EncodePng(picture, AppendBytes, &file)) file.clear();
  return file;
}
