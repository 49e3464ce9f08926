/*
 * Decides whether an edited picture leaves the original as it is, changes it or cannot be put
 * back. JudgeEdit first refuses a damaged original or a different size, then splits by form: a
 * truecolour edit goes to JudgeTruecolour, which has its colours matched to palette indexes, while
 * an indexed edit brings its own indexes and colour table. Both paths compare the outcome with the
 * original to set the verdict. A Changed judgement carries the indexes and palette that take the
 * original's place.
 */
#include "pack/JudgeEdit.h"

#include <algorithm>

#include "pack/MatchFlattened.h"
#include "pack/MatchPaletteColours.h"

namespace {

// Sets only the reason: a new EditJudgement starts out as Refused, and these refusals rely on that
// default.
EditJudgement Refuse(std::string problem) {
  EditJudgement judgement;
  judgement.problem = std::move(problem);
  return judgement;
}

bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

std::string Geometry(int32_t width, int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// A colour for each pixel. Without alpha, the colours of a picture that the converter blends are
// flattened onto a background: which alpha each pixel had, and so which entry it is, cannot be
// told, and a colour blended from one entry may well be another entry's, so such a file is taken
// only as the converter wrote it. Every other truecolour file is matched against the palette.
EditJudgement JudgeTruecolour(const CatalogPicture& original, const EditedPicture& edit,
                              bool mapToNearest) {
  EditJudgement judgement;
  // The palette is not altered on this path, so only different indexes can make the verdict
  // Changed.
  judgement.palette = original.palette;
  if (!edit.alphaGiven && IsBlendedWhenConverted(original)) {
    if (MatchesFlattened(original, edit.truecolour)) {
      judgement.verdict = EditVerdict::Unchanged;
      return judgement;
    }
    return Refuse(
        "it has no alpha (a 24-bit BMP, an RGB PNG), and the colours of this translucent picture "
        "are then flattened onto a background, which cannot be undone: save it with its alpha "
        "(an RGBA PNG), or convert with --format png and edit the PNG");
  }
  PaletteMatch match =
      MatchPaletteColours(original, edit.truecolour, edit.alphaGiven, mapToNearest);
  if (!match.problem.empty()) return Refuse(std::move(match.problem));
  judgement.mappedPixels = match.mappedPixels;
  // Compared before the move below, which takes the contents of match.indexes.
  judgement.pixelsChanged = match.indexes != original.indexes;
  judgement.indexes = std::move(match.indexes);
  // Mapped pixels alone do not mean Changed: if they land on the indexes they had, the verdict is
  // Unchanged.
  judgement.verdict = judgement.pixelsChanged ? EditVerdict::Changed : EditVerdict::Unchanged;
  return judgement;
}

}  // namespace

EditJudgement JudgeEdit(const CatalogPicture& original, EditedPicture edit, bool mapToNearest) {
  if (original.fault != Fault::None) {
    return Refuse(std::string("the picture in the game file cannot be decoded (") +
                  FaultText(original.fault) + "), so it cannot be rebuilt");
  }
  if (edit.width != original.width || edit.height != original.height) {
    return Refuse("it is " + Geometry(edit.width, edit.height) + " pixels, but the picture is " +
                  Geometry(original.width, original.height) + ": a picture must keep its size");
  }
  if (edit.form == EditedForm::Truecolour) return JudgeTruecolour(original, edit, mapToNearest);

  const int32_t colorCount = original.colorCount;
  // max_element of an empty range gives end(), which must not be dereferenced, so an edit without
  // indexes counts as using colour 0.
  const uint8_t highest = edit.indexes.empty()
                              ? uint8_t{0}
                              : *std::max_element(edit.indexes.begin(), edit.indexes.end());
  // With 16 colours, index 15 passes and 16 is refused.
  if (highest >= colorCount) {
    return Refuse("it uses colour " + std::to_string(highest) +
                  ", but the picture's palette holds " + std::to_string(colorCount) +
                  " colours (0 to " + std::to_string(colorCount - 1) + ")");
  }

  EditJudgement judgement;
  judgement.palette = original.palette;
  // Entries beyond the picture's palette are ignored: a table of 256 colours for a 16-colour
  // picture has its first 16 read.
  const std::size_t given =
      std::min<std::size_t>(edit.colours.size(), static_cast<std::size_t>(colorCount));
  for (std::size_t i = 0; i < given; ++i) {
    PaletteEntry entry = edit.colours[i];
    // Must come before the alpha check and the comparison, so that both see the alpha that will be
    // stored.
    if (!edit.alphaGiven) entry.alpha = original.palette.entries[i].alpha;
    // 255 and even values pass; 127 is refused, with 126 and 128 offered instead.
    if (entry.alpha != 255 && entry.alpha % 2 != 0) {
      return Refuse("colour " + std::to_string(i) + " has alpha " + std::to_string(entry.alpha) +
                    ", which the game cannot store: below 255 its alpha goes in steps of 2 (use " +
                    std::to_string(entry.alpha - 1) + " or " + std::to_string(entry.alpha + 1) +
                    ")");
    }
    judgement.palette.entries[i] = entry;
    judgement.paletteChanged =
        judgement.paletteChanged || !SameEntry(entry, original.palette.entries[i]);
  }
  // Compared before the move below empties edit.indexes.
  judgement.pixelsChanged = edit.indexes != original.indexes;
  judgement.indexes = std::move(edit.indexes);
  judgement.verdict = judgement.pixelsChanged || judgement.paletteChanged ? EditVerdict::Changed
                                                                          : EditVerdict::Unchanged;
  return judgement;
}
