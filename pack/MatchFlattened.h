#pragma once

#include <cstdint>
#include <span>

#include "pack/GameCatalog.h"

// True when flattened (blue, green, red per pixel, top row first) is exactly what the converter
// writes as the 24-bit BMP of picture: each pixel's palette colour blended over one background
// colour, ((255 - alpha) x background + colour x alpha) / 255 rounded down. The background that
// the file was converted with is not known, so every background is tried, channel by channel. A
// picture that the converter does not blend (no entry below alpha 254) matches its own colours.
bool MatchesFlattened(const CatalogPicture& picture, std::span<const uint8_t> flattened);
