/*
 * Hands the image's own pixel rows to EncodePng without copying them and gathers the encoded bytes
 * in a vector that AppendBytes reaches through its context pointer.
 */
#include "sheet/EncodeRgbPng.h"

#include "png/EncodePng.h"

namespace {

void AppendBytes(void* context, const uint8_t* bytes, std::size_t count) {
  auto* file = static_cast<std::vector<uint8_t>*>(context);
  file->insert(file->end(), bytes, bytes + count);
}

}  // namespace

std::vector<uint8_t> EncodeRgbPng(const RgbImage& image) {
  PngPicture picture;
  picture.width = static_cast<uint32_t>(image.width);
  picture.height = static_cast<uint32_t>(image.height);
  picture.colourType = PngColourType::Rgb;
  picture.rows = image.pixels.data();
  picture.rowStride = 3 * static_cast<std::size_t>(image.width);
  std::vector<uint8_t> file;
  // Bytes may have been appended before the failure; none are returned.
  if (!EncodePng(picture, AppendBytes, &file)) file.clear();
  return file;
}
