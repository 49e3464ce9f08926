#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

struct PaletteMatch {
  std::vector<uint8_t> indexes;  // one colour index per pixel; empty when refused
  Refusal refusal;               // why the colours cannot be taken
  std::size_t mappedPixels = 0;  // mapToNearest: pixels of other colours given the nearest one
};

// Gives each pixel of a truecolour edit of picture (blue, green, red, alpha per pixel, top row
// first) an index of the picture's palette: its first colorCount entries, so the 16 of a 16-colour
// picture. A pixel's colour is its blue, green and red, and its alpha when alphaGiven; a file
// without alpha matches the colours alone. A pixel keeps its original index where that entry has
// its colour, else it takes the lowest index of its colour. A fully transparent pixel (alpha 0,
// given) shows no colour, and editors often clear its channels: it keeps its original index where
// that entry is fully transparent, else it takes the lowest such entry, when no entry has its
// exact colour.
//
// A pixel of any other colour refuses the picture, naming the first such pixel, its colour and
// how many there are; with mapToNearest it takes the nearest entry instead, by the sum of the
// squared differences of blue, green, red and (when given) alpha, its original index among equally
// near ones, else the lowest of them.
PaletteMatch MatchPaletteColours(const CatalogPicture& picture, std::span<const uint8_t> truecolour,
                                 bool alphaGiven, bool mapToNearest);
