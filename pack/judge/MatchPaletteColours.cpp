#include "pack/judge/MatchPaletteColours.h"

#include <cassert>
#include <unordered_map>

#include "decode/DecodePalette.h"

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

// The entries a pixel may take, and the lowest of each colour among them.
class PaletteColours {
 public:
  PaletteColours(const CatalogPicture& picture, const ColourRules& rules)
      : entries_(picture.palette.entries),
        count_(static_cast<uint32_t>(picture.colorCount)),
        rules_(rules) {
    for (uint32_t i = count_; i-- > 0;) {
      if (!Takes(i)) continue;
      lowest_[EntryKey(entries_[i], rules.alphaGiven)] = static_cast<uint8_t>(i);
      if (rules.alphaGiven && entries_[i].alpha == 0) lowestTransparent_ = static_cast<int32_t>(i);
    }
  }

  // Whether a pixel may take entry i at all.
  bool Takes(uint32_t i) const { return !rules_.opaqueOnly || entries_[i].alpha == 255; }

  // The index for a pixel of colour pixel whose original index is original, or -1 when the
  // palette does not have its colour.
  int32_t Match(const uint8_t* pixel, uint8_t original) const {
    const bool alpha = rules_.alphaGiven;
    const uint32_t key = ColourKey(pixel[0], pixel[1], pixel[2], pixel[3], alpha);
    if (Takes(original) && EntryKey(entries_[original], alpha) == key) return original;
    if (const auto found = lowest_.find(key); found != lowest_.end()) return found->second;
    if (alpha && pixel[3] == 255) {
      const uint32_t halved = ColourKey(pixel[0], pixel[1], pixel[2], kAlmostOpaqueAlpha, true);
      if (EntryKey(entries_[original], true) == halved) return original;
      if (const auto found = lowest_.find(halved); found != lowest_.end()) return found->second;
    }
    if (alpha && pixel[3] == 0) {
      if (entries_[original].alpha == 0) return original;
      return lowestTransparent_;
    }
    return -1;
  }

  // The nearest entry to pixel: its original index among equally near ones, else the lowest.
  uint8_t Nearest(const uint8_t* pixel, uint8_t original) const {
    const bool alpha = rules_.alphaGiven;
    int32_t nearest = -1;
    uint32_t best = UINT32_MAX;
    for (uint32_t i = 0; i < count_; ++i) {
      if (!Takes(i)) continue;
      const uint32_t distance = SquaredDistance(entries_[i], pixel, alpha);
      if (distance < best) {
        best = distance;
        nearest = static_cast<int32_t>(i);
      }
    }
    if (Takes(original) && SquaredDistance(entries_[original], pixel, alpha) == best)
      return original;
    return static_cast<uint8_t>(nearest < 0 ? original : nearest);
  }

 private:
  const PaletteEntry* entries_;
  uint32_t count_;
  ColourRules rules_;
  std::unordered_map<uint32_t, uint8_t> lowest_;  // by colour: the lowest entry of that colour
  int32_t lowestTransparent_ = -1;
};

}  // namespace

PaletteMatch MatchPaletteColours(const CatalogPicture& picture, std::span<const uint8_t> colours,
                                 const ColourRules& rules) {
  // JudgeEdit has checked the edit's size; the readers give four bytes for each of its pixels.
  assert(colours.size() == 4 * picture.indexes.size());
  const PaletteColours palette(picture, rules);
  PaletteMatch match;
  match.indexes.resize(picture.indexes.size());
  std::size_t outside = 0;  // pixels of colours that the palette does not have
  std::size_t firstOutside = 0;
  for (std::size_t p = 0; p < picture.indexes.size(); ++p) {
    const uint8_t* pixel = colours.data() + 4 * p;
    const uint8_t original = picture.indexes[p];
    const int32_t index = palette.Match(pixel, original);
    if (index >= 0) {
      match.indexes[p] = static_cast<uint8_t>(index);
      continue;
    }
    if (outside++ == 0) {
      firstOutside = p;
      match.outside.resize(picture.indexes.size());
    }
    match.outside[p] = 1;
    match.indexes[p] = rules.mapToNearest ? palette.Nearest(pixel, original) : original;
  }

  if (rules.mapToNearest || outside == 0) {
    match.mappedPixels = outside;
    match.outside.clear();
    return match;
  }
  const auto width = static_cast<std::size_t>(picture.width);
  const uint8_t* pixel = colours.data() + 4 * firstOutside;
  match.refusal = {.code = RefusalCode::ColourOutsidePalette,
                   .x = static_cast<int32_t>(firstOutside % width),
                   .y = static_cast<int32_t>(firstOutside / width),
                   .colour = {pixel[0], pixel[1], pixel[2], pixel[3]},
                   .alphaGiven = rules.alphaGiven,
                   .count = outside,
                   .fromTable = rules.fromTable};
  return match;
}
