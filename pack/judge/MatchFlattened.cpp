#include "pack/judge/MatchFlattened.h"

#include <vector>

#include "output/Translucency.h"

namespace {

// The channel's colour of a palette entry: 0 blue, 1 green, 2 red, the order of a pixel's bytes.
unsigned Channel(const PaletteEntry& entry, int channel) {
  return channel == 0 ? entry.blue : channel == 1 ? entry.green : entry.red;
}

}  // namespace

bool IsBlendedWhenConverted(const CatalogPicture& picture) {
  return IsTranslucent(picture.palette, picture.colorCount);
}

bool MatchesFlattened(const CatalogPicture& picture, std::span<const uint8_t> truecolour) {
  const std::size_t pixels = picture.indexes.size();
  if (truecolour.size() != 4 * pixels) return false;
  const bool blended = IsBlendedWhenConverted(picture);
  for (int channel = 0; channel < 3; ++channel) {
    // Each pixel leaves only the backgrounds that blend it to what the file holds; the list
    // shrinks to one or two values within the first few translucent pixels.
    std::vector<unsigned> backgrounds;
    for (unsigned b = 0; b < 256; ++b) backgrounds.push_back(b);
    for (std::size_t i = 0; i < pixels; ++i) {
      const PaletteEntry& entry = picture.palette.entries[picture.indexes[i]];
      const unsigned colour = Channel(entry, channel);
      const uint8_t given = truecolour[4 * i + static_cast<std::size_t>(channel)];
      if (!blended || entry.alpha == 255) {
        if (given != colour) return false;
        continue;
      }
      std::erase_if(backgrounds,
                    [&](unsigned b) { return BlendChannel(colour, entry.alpha, b) != given; });
      if (backgrounds.empty()) return false;
    }
  }
  return true;
}
