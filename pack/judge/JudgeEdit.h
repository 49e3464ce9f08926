#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/EditJudgement.h"
#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/edits/EditedPicture.h"

// What the user asked of the edits.
struct JudgeOptions {
  bool mapToNearest = false;    // --nearest: colours the palette lacks take the nearest entry
  bool replacePalette = false;  // --palette: an indexed file's table replaces the picture's palette
  bool retile = false;          // --retile: a sprite whose own tiles cannot show the edit is given
                                // new ones
  bool show = false;            // --show: keep the edit's own colours, for its changes picture
};

// Compares an edited picture with the picture it is to replace. Refused: the game file's picture is
// damaged, or the edit has another width or height.
//
// Its colours are read as colours and matched to the picture's palette (MatchPaletteColours); no
// colour of the palette changes. An indexed file whose table is the picture's palette, entry for
// entry (as convert writes it, or with the table's alpha missing, or at 255 where the palette has
// 254), gives its indexes as they are; any other table is a way of naming colours, each pixel
// taking the colour of its entry. A truecolour file without alpha of a picture that has translucent
// entries: when every pixel of the picture shows an opaque entry, its colours can only be the
// opaque entries'; else it is the picture flattened onto a background, which cannot be undone, and
// it is taken only exactly as the converter flattened it (MatchesFlattened).
//
// With replacePalette, an indexed file's table replaces the picture's palette entry by entry
// instead (entries that the table does not have keep their colours, and a table without alpha keeps
// the picture's alpha), refused where an alpha is one the game cannot store (odd and below 255) or
// an index lies beyond the picture's palette.
EditJudgement JudgeEdit(const CatalogPicture& original, EditedPicture edit,
                        const JudgeOptions& options);
