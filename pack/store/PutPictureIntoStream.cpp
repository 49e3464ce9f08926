/*
 * Writes a picture's edited colour indexes into the decoded bytes of its package, by the way the
 * picture takes its pixels from them: through tiles, as two pixels to a byte, or as one byte each.
 * A pixel without a byte of its own is accepted if its value still agrees, and otherwise gathered
 * in Conflicts, which becomes the refusal. Writing goes on past a conflict, so after a refusal
 * stream may already hold part of the edit.
 */
#include "pack/store/PutPictureIntoStream.h"

#include <cassert>

#include "pack/store/TileOrigins.h"

namespace {

// The conflicts of one picture: every one is counted, the first few named.
class Conflicts {
 public:
  // Only a reference to picture is kept, so it must outlive this object.
  Conflicts(RefusalCode code, const CatalogPicture& picture)
      : picture_(picture), refusal_{.code = code} {}

  // Pixel pixel cannot be stored; other, when it is not SIZE_MAX, is the pixel it conflicts with.
  void Add(std::size_t pixel, std::size_t other = SIZE_MAX) {
    const PixelSpot spot = Spot(pixel, other);
    // The first conflict fills the refusal's own fields, the next two go into alsoAt, and later
    // ones are only counted: five conflicts give a count of 5 and two spots in alsoAt.
    if (refusal_.count == 0) {
      refusal_.x = spot.x;
      refusal_.y = spot.y;
      refusal_.otherX = spot.otherX;
      refusal_.otherY = spot.otherY;
    } else if (refusal_.alsoAt.size() < kNamed) {
      refusal_.alsoAt.push_back(spot);
    }
    ++refusal_.count;
  }

  bool Any() const { return refusal_.count > 0; }
  // Returned by reference so that the caller can add details, such as value or stored, before
  // handing it on.
  Refusal& Result() { return refusal_; }

 private:
  static constexpr std::size_t kNamed = 2;  // conflicts named beside the first

  PixelSpot Spot(std::size_t pixel, std::size_t other) const {
    const auto width = static_cast<std::size_t>(picture_.width);
    // Pixels run row by row: at width 16, pixel 35 is x 3, y 2. The width must not be 0.
    PixelSpot spot{static_cast<int32_t>(pixel % width), static_cast<int32_t>(pixel / width), 0, 0};
    if (other != SIZE_MAX) {
      spot.otherX = static_cast<int32_t>(other % width);
      spot.otherY = static_cast<int32_t>(other / width);
    }
    return spot;
  }

  const CatalogPicture& picture_;
  Refusal refusal_;
};

Refusal PutTiles(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                 std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  const std::vector<int32_t> origins = TileOrigins(layout.data(), picture.width, picture.height);
  Conflicts uncovered(RefusalCode::PixelUncovered, picture);
  Conflicts shared(RefusalCode::PixelsShareSheetByte, picture);
  // Which pixel has already set each sheet byte: tiles whose rows run past the stride share bytes.
  std::vector<int32_t> setBy(stream.size(), -1);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const int32_t origin = origins[i];
    if (origin == kNoTile || static_cast<std::size_t>(origin) >= stream.size()) {
      // No byte of the sheet feeds this pixel, so an edit to it would be lost; an unchanged one
      // needs nothing.
      if (indexes[i] != picture.indexes[i]) uncovered.Add(i);
      continue;
    }
    const auto o = static_cast<std::size_t>(origin);
    // Two pixels may share a byte if they agree. If not, the earlier pixel's value stays in stream
    // and the conflict names that pixel first.
    if (setBy[o] >= 0 && indexes[static_cast<std::size_t>(setBy[o])] != indexes[i]) {
      shared.Add(static_cast<std::size_t>(setBy[o]), i);
      continue;
    }
    setBy[o] = static_cast<int32_t>(i);
    stream[o] = indexes[i];
  }
  // Uncovered pixels are reported ahead of shared ones when a picture has both.
  if (uncovered.Any()) {
    uncovered.Result().value = 0;  // the colour that AssembleTiles leaves where no tile lands
    return uncovered.Result();
  }
  if (shared.Any()) return shared.Result();
  return {};
}

}  // namespace

Refusal PutPictureIntoStream(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                             std::span<const uint8_t> layout, std::vector<uint8_t>& stream) {
  switch (picture.source) {
    case PixelSource::Tiles: return PutTiles(picture, indexes, layout, stream);
    case PixelSource::StreamNibbles:
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        uint8_t& pair = stream[i / 2];
        // Even pixels take the low half and odd ones the high half: 0xAB with indexes 3 and 5
        // becomes 0xA3, then 0x53. Indexes must be below 16, or an even pixel would spill into its
        // neighbour.
        pair = i % 2 == 0 ? static_cast<uint8_t>((pair & 0xF0) | indexes[i])
                          : static_cast<uint8_t>((pair & 0x0F) | indexes[i] << 4);
      }
      return {};
    case PixelSource::Stream: {
      Conflicts past(RefusalCode::PixelPastStoredBytes, picture);
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i < stream.size()) {
          stream[i] = indexes[i];
        } else if (indexes[i] != picture.indexes[i]) {
          past.Add(i);
        }
      }
      if (!past.Any()) return {};
      // Tells the report how many bytes, and so how many pixels, the package really holds.
      past.Result().stored = stream.size();
      return past.Result();
    }
    case PixelSource::Raw: break;
  }
  assert(false && "raw pixels are written where they lie, not into a package's stream");
  return {};
}
