/*
 * Writes the edited colour indexes of a picture into the stream its pixels come from, in the
 * arrangement that picture.source names. The result is an empty string on success and otherwise
 * the reason for refusal. A pixel with no byte of its own in the stream is accepted only if its
 * index is unchanged. Checking and writing go together, so a refused stream may already hold part
 * of the edit.
 */
#include "pack/PutPictureIntoStream.h"

#include "pack/TileOrigins.h"

namespace {

// Pixels are counted row by row: with a width of 64, pixel 130 is (2, 2).
std::string At(const CatalogPicture& picture, std::size_t pixel) {
  const auto width = static_cast<std::size_t>(picture.width);
  return "(" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + ")";
}

std::string PutTiles(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                     std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  const std::vector<int32_t> origins = TileOrigins(layout.data(), picture.width, picture.height);
  // Which pixel has already set each sheet byte: tiles whose rows run past the stride share bytes.
  std::vector<int32_t> setBy(stream.size(), -1);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const int32_t origin = origins[i];
    // origins gives each pixel's byte in the sheet; an offset past the stream is treated like a
    // pixel without a tile.
    if (origin == kNoTile || static_cast<std::size_t>(origin) >= stream.size()) {
      if (indexes[i] != picture.indexes[i]) {
        return "pixel " + At(picture, i) +
               " is covered by no tile of the sprite, so it must stay colour " +
               std::to_string(picture.indexes[i]);
      }
      continue;
    }
    const auto o = static_cast<std::size_t>(origin);
    // Without this check the later pixel would silently recolour the earlier one that shares its
    // byte.
    if (setBy[o] >= 0 && indexes[static_cast<std::size_t>(setBy[o])] != indexes[i]) {
      return "pixels " + At(picture, static_cast<std::size_t>(setBy[o])) + " and " +
             At(picture, i) +
             " are stored in one byte of the sprite sheet, so they must have the same colour";
    }
    setBy[o] = static_cast<int32_t>(i);
    stream[o] = indexes[i];
  }
  return {};
}

}  // namespace

std::string PutPictureIntoStream(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                                 std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  switch (picture.source) {
    case PixelSource::Tiles:
      return PutTiles(picture, indexes, layout, stream);
    case PixelSource::StreamNibbles:
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        // The even pixel takes the low four bits and the odd one the high four: indexes 3 and 10
        // make 0xA3. Indexes must be below 16, and the stream must hold a byte for every pair.
        uint8_t& pair = stream[i / 2];
        pair = i % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | indexes[i])
                          : static_cast<uint8_t>((pair & 0x0F) | indexes[i] << 4);
      }
      return {};
    case PixelSource::Stream:
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i < stream.size()) {
          stream[i] = indexes[i];
        } else if (indexes[i] != picture.indexes[i]) {
          return "pixel " + At(picture, i) + " lies past the " + std::to_string(stream.size()) +
                 " bytes that the game file stores for this picture (the converter shows what an "
                 "earlier picture left there), so it must stay as it was";
        }
      }
      return {};
    case PixelSource::Raw:
      break;
  }
  return "its pixels are not stored in chunks";
}
