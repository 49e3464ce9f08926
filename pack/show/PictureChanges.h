// What an edit changes in its picture, pixel by pixel, and which of its pixels made it refused:
// from what packing knows of the edit (its judgement, its refusal) and of the picture (its locks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/EditJudgement.h"
#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

enum class PixelChange : uint8_t {
  Unchanged,
  Changed,          // its colour index or its colour changes
  NoTile,           // it refused the edit: changed, where no tile of the sprite covers it
  SharedSheetByte,  // ...given another colour than a pixel of its sheet byte, or the other pixel
  PastStoredBytes,  // ...changed, past the bytes that the file stores for the picture
  OutsidePalette,   // ...of a colour that the picture's palette does not have
};

struct PictureChanges {
  std::vector<PixelChange> pixels;  // one per pixel, top row first; empty when the edit could not
                                    // be compared with the picture (another size, unreadable)
  std::size_t changed = 0;          // the pixels that the edit changes, those that refused it among
                                    // them...
  PixelBox box;                     // ...and the box that holds them
};

// The changes of the edit that judgement judged against picture, a picture of catalog, with the
// refusal that packing gave it (code None if none). A pixel changes where the edit gives it another
// index or another colour than it has (the palette stored anew); where the edit was refused before
// its colours were matched to the palette, where its own colour (judgement.editColours, when kept)
// differs from the pixel's. A refusal for pixels marks the pixels that made it.
PictureChanges ChangesOf(const GameCatalog& catalog, const CatalogPicture& picture,
                         const EditJudgement& judgement, const Refusal& refusal);
