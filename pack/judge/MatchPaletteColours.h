#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

// How the colours of an edit are to be read.
struct ColourRules {
  bool alphaGiven = true;     // the file has alpha: a pixel's alpha is part of its colour
  bool opaqueOnly = false;    // a file without alpha of a picture with translucent entries that no
                              // pixel uses: its colours can only be the opaque entries'
  bool mapToNearest = false;  // --nearest: a colour the palette lacks takes the nearest entry
  bool fromTable = false;     // the colours come through an indexed file's own table (--palette
                              // would store it)
};

struct PaletteMatch {
  std::vector<uint8_t> indexes;  // one colour index per pixel; refused, the original index of each
                                 // pixel whose colour the palette lacks
  Refusal refusal;               // why the colours cannot be taken
  std::size_t mappedPixels = 0;  // mapToNearest: pixels of other colours given the nearest one
  std::vector<uint8_t> outside;  // refused: 1 for each pixel whose colour the palette lacks, else 0
};

// Gives each pixel of an edit of picture, as colours (blue, green, red, alpha per pixel, top row
// first), an index of the picture's palette: its first colorCount entries, so the 16 of a 16-colour
// picture. A pixel's colour is its blue, green and red, and its alpha when the file has alpha. In
// this order, a pixel takes:
//  - its original index, where that entry has its exact colour, else the lowest index of that
//    exact colour (fully transparent ones included);
//  - shown at alpha 255, an entry of its colour at alpha 254: the game stores alpha halved, and
//    254 is its nearest step below opaque, which editors and 8-bit tables show as 255;
//  - fully transparent (alpha 0), where no entry has its exact colour: its original index where
//    that entry is fully transparent, else the lowest such entry (editors clear the channels of a
//    pixel they make transparent).
// A pixel of any other colour refuses the picture, naming the first such pixel, its colour and how
// many there are; with mapToNearest it takes the nearest entry instead, by the sum of the squared
// differences of blue, green, red and (when given) alpha, its original index among equally near
// ones, else the lowest of them.
PaletteMatch MatchPaletteColours(const CatalogPicture& picture, std::span<const uint8_t> colours,
                                 const ColourRules& rules);
