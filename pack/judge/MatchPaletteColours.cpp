#include "pack/judge/MatchPaletteColours.h"

#include <cassert>
#include <unordered_map>

namespace {

// A colour as one number: blue, green, red and, when alpha counts, alpha.
uint32_t ColourKey(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha, bool withAlpha) {
  return uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16 |
         (withAlpha ? uint32_t{alpha} << 24 : 0u);
}

uint32_t EntryKey(const PaletteEntry& entry, bool withAlpha) {
  return ColourKey(entry.blue, entry.green, entry.red, entry.alpha, withAlpha);
}

uint32_t SquaredDistance(const PaletteEntry& entry, const uint8_t* pixel, bool withAlpha) {
  const auto square = [](int a, int b) { return static_cast<uint32_t>((a - b) * (a - b)); };
  return square(entry.blue, pixel[0]) + square(entry.green, pixel[1]) +
         square(entry.red, pixel[2]) + (withAlpha ? square(entry.alpha, pixel[3]) : 0u);
}

}  // namespace

PaletteMatch MatchPaletteColours(const CatalogPicture& picture, std::span<const uint8_t> truecolour,
                                 bool alphaGiven, bool mapToNearest) {
  // JudgeEdit has checked the edit's size; the readers give four bytes for each of its pixels.
  assert(truecolour.size() == 4 * picture.indexes.size());
  const PaletteEntry* entries = picture.palette.entries;
  const auto colorCount = static_cast<uint32_t>(picture.colorCount);
  std::unordered_map<uint32_t, uint8_t> lowestOfColour;
  int32_t lowestTransparent = -1;
  for (uint32_t i = colorCount; i-- > 0;) {
    lowestOfColour[EntryKey(entries[i], alphaGiven)] = static_cast<uint8_t>(i);
    if (alphaGiven && entries[i].alpha == 0) lowestTransparent = static_cast<int32_t>(i);
  }

  PaletteMatch match;
  match.indexes.resize(picture.indexes.size());
  std::size_t outside = 0;  // pixels of colours that the palette does not have
  std::size_t firstOutside = 0;
  for (std::size_t p = 0; p < picture.indexes.size(); ++p) {
    const uint8_t* pixel = truecolour.data() + 4 * p;
    const uint8_t original = picture.indexes[p];
    const uint32_t key = ColourKey(pixel[0], pixel[1], pixel[2], pixel[3], alphaGiven);
    const bool transparent = alphaGiven && pixel[3] == 0;
    uint8_t& index = match.indexes[p];
    if (EntryKey(entries[original], alphaGiven) == key ||
        (transparent && entries[original].alpha == 0)) {
      index = original;
      continue;
    }
    if (const auto found = lowestOfColour.find(key); found != lowestOfColour.end()) {
      index = found->second;
      continue;
    }
    if (transparent && lowestTransparent >= 0) {
      index = static_cast<uint8_t>(lowestTransparent);
      continue;
    }
    if (outside++ == 0) firstOutside = p;
    if (!mapToNearest) continue;
    uint32_t nearest = 0;
    uint32_t best = SquaredDistance(entries[0], pixel, alphaGiven);
    for (uint32_t i = 1; i < colorCount; ++i) {
      const uint32_t distance = SquaredDistance(entries[i], pixel, alphaGiven);
      if (distance < best) {
        best = distance;
        nearest = i;
      }
    }
    const bool originalAsNear = SquaredDistance(entries[original], pixel, alphaGiven) == best;
    index = originalAsNear ? original : static_cast<uint8_t>(nearest);
  }

  if (mapToNearest || outside == 0) {
    match.mappedPixels = outside;
    return match;
  }
  const auto width = static_cast<std::size_t>(picture.width);
  match.indexes.clear();
  const uint8_t* pixel = truecolour.data() + 4 * firstOutside;
  match.refusal = {.code = RefusalCode::ColourOutsidePalette,
                   .x = static_cast<int32_t>(firstOutside % width),
                   .y = static_cast<int32_t>(firstOutside / width),
                   .colour = {pixel[0], pixel[1], pixel[2], pixel[3]},
                   .alphaGiven = alphaGiven,
                   .count = outside};
  return match;
}
