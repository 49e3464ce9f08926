#pragma once

#include <cstdint>
#include <span>

#include "pack/catalog/GameCatalog.h"

// True when the converter blends picture over a background and writes it as a 24-bit BMP: an
// entry of its palette has an alpha below 254 (IsTranslucent).
bool IsBlendedWhenConverted(const CatalogPicture& picture);

// True when the colours of truecolour (blue, green, red and a fourth byte, which is not read, per
// pixel, top row first) are exactly what the converter writes as the 24-bit BMP of picture: each
// pixel's palette colour blended over one background colour (BlendChannel). The background that the
// file was converted with is not known, so every background is tried, channel by channel. A picture
// that the converter does not blend matches its own colours.
bool MatchesFlattened(const CatalogPicture& picture, std::span<const uint8_t> truecolour);
