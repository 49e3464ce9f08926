#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/GameCatalog.h"
#include "pack/edits/EditedPicture.h"

enum class EditVerdict {
  Unchanged,  // the file gives back the picture as it is: its original bytes are kept
  Changed,    // its colour indexes, its palette or both are to be rebuilt
  Refused,    // it cannot be put back; problem says why
};

struct EditJudgement {
  EditVerdict verdict = EditVerdict::Refused;
  std::string problem;  // Refused: why, as a clause after the file's name
  bool pixelsChanged = false;
  bool paletteChanged = false;
  std::vector<uint8_t> indexes;  // the picture's colour indexes from now on, one per pixel
  Palette palette{};             // its palette from now on; its first colorCount entries count
  std::size_t mappedPixels = 0;  // truecolour pixels given the nearest colour of the palette
};

// Compares an edited picture with the picture it is to replace. Refused: the game file's picture is
// damaged; another width or height; colour indexes beyond the picture's palette (16 colours for a
// 4-bit picture); an alpha the game cannot store (odd and below 255); a truecolour file without
// alpha of a picture that the converter blends (its 24-bit BMP) that is not the picture exactly as
// the converter flattened it; other truecolour files with pixels of colours outside the palette,
// unless mapToNearest gives them the nearest colour (MatchPaletteColours).
//
// The edit's colour table replaces the picture's palette entry by entry; entries that the table
// does not have keep their colours, and a table that carries no alpha keeps the picture's alpha.
// A truecolour file keeps the palette as it is.
EditJudgement JudgeEdit(const CatalogPicture& original, EditedPicture edit, bool mapToNearest);
