#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/edits/EditedPicture.h"

enum class EditVerdict {
  Unchanged,  // the file gives back the picture as it is: its original bytes are kept
  Changed,    // its colour indexes, its palette or both are to be rebuilt
  Refused,    // it cannot be put back; refusal says why
};

struct EditJudgement {
  EditVerdict verdict = EditVerdict::Refused;
  Refusal refusal;  // Refused: why
  bool pixelsChanged = false;
  bool paletteChanged = false;
  std::vector<uint8_t> indexes;  // the picture's colour indexes from now on, one per pixel
  Palette palette{};             // its palette from now on; its first colorCount entries count
  std::size_t mappedPixels = 0;  // pixels given the nearest colour of the palette
  bool tableReplaces = false;    // --palette: the file's table is to replace the palette
  std::vector<uint8_t> outsidePalette;  // ColourOutsidePalette: for each pixel 1 where its colour
                                        // is none of the palette's, else 0, and indexes holds
                                        // the indexes of the others
  std::vector<uint8_t> editColours;     // JudgeOptions::show: the edit's own colours, blue,
                                        // green, red and alpha a pixel (EditColours)
};

// What the user asked of the edits.
struct JudgeOptions {
  bool mapToNearest = false;    // --nearest: colours the palette lacks take the nearest entry
  bool replacePalette = false;  // --palette: an indexed file's table replaces the picture's palette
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
