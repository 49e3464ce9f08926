#include "pack/judge/JudgeEdit.h"

#include <algorithm>

#include "pack/judge/MatchFlattened.h"
#include "pack/judge/MatchPaletteColours.h"

namespace {

EditJudgement Refuse(const Refusal& refusal) {
  EditJudgement judgement;
  judgement.refusal = refusal;
  return judgement;
}

bool SameEntry(const PaletteEntry& a, const PaletteEntry& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

// A colour for each pixel. Without alpha, the colours of a picture that the converter blends are
// flattened onto a background: which alpha each pixel had, and so which entry it is, cannot be
// told, and a colour blended from one entry may well be another entry's, so such a file is taken
// only as the converter wrote it. Every other truecolour file is matched against the palette.
EditJudgement JudgeTruecolour(const CatalogPicture& original, const EditedPicture& edit,
                              bool mapToNearest) {
  EditJudgement judgement;
  judgement.palette = original.palette;
  if (!edit.alphaGiven && IsBlendedWhenConverted(original)) {
    if (MatchesFlattened(original, edit.truecolour)) {
      judgement.verdict = EditVerdict::Unchanged;
      return judgement;
    }
    return Refuse({.code = RefusalCode::FlattenedTranslucent});
  }
  PaletteMatch match =
      MatchPaletteColours(original, edit.truecolour, edit.alphaGiven, mapToNearest);
  if (match.refusal.code != RefusalCode::None) return Refuse(match.refusal);
  judgement.mappedPixels = match.mappedPixels;
  judgement.pixelsChanged = match.indexes != original.indexes;
  judgement.indexes = std::move(match.indexes);
  judgement.verdict = judgement.pixelsChanged ? EditVerdict::Changed : EditVerdict::Unchanged;
  return judgement;
}

}  // namespace

EditJudgement JudgeEdit(const CatalogPicture& original, EditedPicture edit, bool mapToNearest) {
  if (original.fault != Fault::None) {
    return Refuse({.code = RefusalCode::OriginalDamaged, .fault = original.fault});
  }
  if (edit.width != original.width || edit.height != original.height) {
    return Refuse({.code = RefusalCode::SizeDiffers,
                   .width = edit.width,
                   .height = edit.height,
                   .pictureWidth = original.width,
                   .pictureHeight = original.height});
  }
  if (edit.form == EditedForm::Truecolour) return JudgeTruecolour(original, edit, mapToNearest);

  const int32_t colorCount = original.colorCount;
  const uint8_t highest = edit.indexes.empty()
                              ? uint8_t{0}
                              : *std::max_element(edit.indexes.begin(), edit.indexes.end());
  if (highest >= colorCount) {
    return Refuse(
        {.code = RefusalCode::IndexBeyondPalette, .value = highest, .colorCount = colorCount});
  }

  EditJudgement judgement;
  judgement.palette = original.palette;
  const std::size_t given =
      std::min<std::size_t>(edit.colours.size(), static_cast<std::size_t>(colorCount));
  for (std::size_t i = 0; i < given; ++i) {
    PaletteEntry entry = edit.colours[i];
    if (!edit.alphaGiven) entry.alpha = original.palette.entries[i].alpha;
    if (entry.alpha != 255 && entry.alpha % 2 != 0) {
      return Refuse({.code = RefusalCode::OddAlpha,
                     .value = static_cast<uint32_t>(i),
                     .alpha = entry.alpha});
    }
    judgement.palette.entries[i] = entry;
    judgement.paletteChanged =
        judgement.paletteChanged || !SameEntry(entry, original.palette.entries[i]);
  }
  judgement.pixelsChanged = edit.indexes != original.indexes;
  judgement.indexes = std::move(edit.indexes);
  judgement.verdict = judgement.pixelsChanged || judgement.paletteChanged ? EditVerdict::Changed
                                                                          : EditVerdict::Unchanged;
  return judgement;
}
