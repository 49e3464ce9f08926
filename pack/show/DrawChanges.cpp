#include "pack/show/DrawChanges.h"

#include "pack/show/ShowColours.h"
#include "png/EncodePng.h"

namespace {

void AppendBytes(void* context, const uint8_t* bytes, std::size_t count) {
  auto* file = static_cast<std::vector<uint8_t>*>(context);
  file->insert(file->end(), bytes, bytes + count);
}

// What shows behind a pixel that is not opaque.
constexpr unsigned kBehind = 0x80;

// The colour of a pixel that made the refusal, or null for one that did not.
const PngColour* ConflictColour(PixelChange change) {
  static constexpr PngColour kColours[] = {kNoTileColour, kSharedSheetByteColour,
                                           kPastStoredBytesColour, kOutsidePaletteColour};
  switch (change) {
    case PixelChange::Unchanged:
    case PixelChange::Changed: break;
    case PixelChange::NoTile: return &kColours[0];
    case PixelChange::SharedSheetByte: return &kColours[1];
    case PixelChange::PastStoredBytes: return &kColours[2];
    case PixelChange::OutsidePalette: return &kColours[3];
  }
  return nullptr;
}

}  // namespace

std::vector<uint8_t> DrawChanges(const PictureChanges& changes,
                                 std::span<const uint8_t> editColours, int32_t width,
                                 int32_t height) {
  const std::size_t pixels = changes.pixels.size();
  if (width <= 0 || height <= 0 ||
      pixels != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      editColours.size() != 4 * pixels) {
    return {};
  }
  std::vector<uint8_t> rows(3 * pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    uint8_t* out = rows.data() + 3 * i;
    if (const PngColour* conflict = ConflictColour(changes.pixels[i])) {
      out[0] = conflict->red;
      out[1] = conflict->green;
      out[2] = conflict->blue;
      continue;
    }
    const uint8_t* colour = editColours.data() + 4 * i;
    const unsigned alpha = colour[3];
    for (int c = 0; c < 3; ++c) {
      // Red, green and blue from the blue, green, red of the edit, over the grey behind.
      const unsigned over = (colour[2 - c] * alpha + kBehind * (255 - alpha)) / 255;
      // An unchanged pixel at a quarter of its brightness over a dark grey, so that what changed
      // stands out in its own colours.
      out[c] = static_cast<uint8_t>(changes.pixels[i] == PixelChange::Unchanged ? 0x40 + over / 4
                                                                                : over);
    }
  }
  PngPicture picture;
  picture.width = static_cast<uint32_t>(width);
  picture.height = static_cast<uint32_t>(height);
  picture.colourType = PngColourType::Rgb;
  picture.rows = rows.data();
  picture.rowStride = 3 * static_cast<std::size_t>(width);
  std::vector<uint8_t> file;
  if (!EncodePng(picture, AppendBytes, &file)) file.clear();
  return file;
}
