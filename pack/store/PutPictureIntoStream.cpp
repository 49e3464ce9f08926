#include "pack/store/PutPictureIntoStream.h"

#include <cassert>

#include "pack/store/TileOrigins.h"

namespace {

// A refusal that names a pixel of the picture.
Refusal AtPixel(RefusalCode code, const CatalogPicture& picture, std::size_t pixel) {
  const auto width = static_cast<std::size_t>(picture.width);
  Refusal refusal{.code = code};
  refusal.x = static_cast<int32_t>(pixel % width);
  refusal.y = static_cast<int32_t>(pixel / width);
  return refusal;
}

Refusal PutTiles(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                 std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  const std::vector<int32_t> origins = TileOrigins(layout.data(), picture.width, picture.height);
  // Which pixel has already set each sheet byte: tiles whose rows run past the stride share bytes.
  std::vector<int32_t> setBy(stream.size(), -1);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const int32_t origin = origins[i];
    if (origin == kNoTile || static_cast<std::size_t>(origin) >= stream.size()) {
      if (indexes[i] != picture.indexes[i]) {
        Refusal refusal = AtPixel(RefusalCode::PixelUncovered, picture, i);
        refusal.value = picture.indexes[i];
        return refusal;
      }
      continue;
    }
    const auto o = static_cast<std::size_t>(origin);
    if (setBy[o] >= 0 && indexes[static_cast<std::size_t>(setBy[o])] != indexes[i]) {
      Refusal refusal =
          AtPixel(RefusalCode::PixelsShareSheetByte, picture, static_cast<std::size_t>(setBy[o]));
      const Refusal other = AtPixel(RefusalCode::PixelsShareSheetByte, picture, i);
      refusal.otherX = other.x;
      refusal.otherY = other.y;
      return refusal;
    }
    setBy[o] = static_cast<int32_t>(i);
    stream[o] = indexes[i];
  }
  return {};
}

}  // namespace

Refusal PutPictureIntoStream(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                             std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  switch (picture.source) {
    case PixelSource::Tiles:
      return PutTiles(picture, indexes, layout, stream);
    case PixelSource::StreamNibbles:
      for (std::size_t i = 0; i < indexes.size(); ++i) {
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
          Refusal refusal = AtPixel(RefusalCode::PixelPastStoredBytes, picture, i);
          refusal.count = stream.size();
          return refusal;
        }
      }
      return {};
    case PixelSource::Raw:
      break;
  }
  assert(false && "raw pixels are written where they lie, not into a package's stream");
  return {};
}
