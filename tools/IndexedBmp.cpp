/*
 * Builds the whole BMP in one zero-filled buffer, so the header fields left unwritten, the fourth
 * byte of each table entry and the padding at the end of a row stay 0.
 */
#include "tools/IndexedBmp.h"

#include <algorithm>

#include "tools/LittleEndian.h"

std::vector<uint8_t> IndexedBmp(const IndexImage& image, const std::vector<SourceColour>& colours) {
  const auto width = static_cast<uint32_t>(image.width);
  const auto height = static_cast<uint32_t>(image.height);
  // Rounds up to a multiple of 4: a width of 5 gives 8, a width of 8 stays 8.
  const uint32_t rowBytes = (width + 3) / 4 * 4;
  const uint32_t tableEntries = static_cast<uint32_t>(std::min<std::size_t>(colours.size(), 256));
  const uint32_t pixelsAt = 14 + 40 + 4 * tableEntries;
  std::vector<uint8_t> bmp(pixelsAt + rowBytes * height, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  PutLe32(bmp, 10, pixelsAt);
  PutLe32(bmp, 14, 40);
  PutLe32(bmp, 18, width);
  PutLe32(bmp, 22, height);
  PutLe16(bmp, 26, 1);  // planes
  PutLe16(bmp, 28, 8);  // bits per pixel
  PutLe32(bmp, 34, rowBytes * height);
  PutLe32(bmp, 46, tableEntries);
  for (uint32_t i = 0; i < tableEntries; ++i) {
    bmp[54 + 4 * i] = colours[i].blue;
    bmp[55 + 4 * i] = colours[i].green;
    bmp[56 + 4 * i] = colours[i].red;
  }
  for (uint32_t y = 0; y < height; ++y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
    // Turns the rows over: with a height of 3, row 0 lands at stored row 2.
    std::copy(row, row + width, bmp.begin() + pixelsAt + (height - 1 - y) * rowBytes);
  }
  return bmp;
}
