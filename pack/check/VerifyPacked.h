#pragma once

#include <cstdint>
#include <vector>

#include "core/ConverterState.h"
#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

// What a picture of the packed file must give.
struct PromisedPicture {
  bool rebuilt = false;       // its edit was put back: it must come out as edited
  uint64_t pixelDigest = 0;   // PixelDigest of its colour indexes
  uint64_t storedDigest = 0;  // of those of them that come from bytes the file stores for it
  Palette palette{};          // its palette; its first colorCount entries count
};

// What packing promises of every picture of catalog when nothing is put back.
std::vector<PromisedPicture> AsTheyWere(const GameCatalog& catalog);

// Checks a packed game file, as the converter's walk gives it (packed), against what packing
// promises for each picture of original: the same numbers and the same skipped pictures, and
// every picture of the size it had, with the colour indexes (compared by their digests, so packed
// need keep none) and the colours promised. A picture that shows leftovers is compared on the
// pixels that come from bytes the file stores for it: the others show what the pictures before it
// left, and change with them (LeftoverChanges).
// Returns a problem for each picture that would come out otherwise; none when all is well.
std::vector<CheckProblem> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                       const std::vector<PromisedPicture>& promised);

// The pictures of original that show leftovers whose leftover pixels come out otherwise in packed
// (both keep the indexes of such pictures), with how many of them, by the picture whose bytes they
// show: the last picture before it whose package decoded that far into the pixel buffer.
std::vector<LeftoverChange> LeftoverChanges(const GameCatalog& original, const GameCatalog& packed);
