#include "pack/judge/JudgeEdit.h"

#include <algorithm>

#include "decode/DecodePalette.h"
#include "output/Translucency.h"
#include "pack/edits/EditColours.h"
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

// The picture's indexes from now on, and its palette as it is.
EditJudgement WithIndexes(const CatalogPicture& original, std::vector<uint8_t> indexes,
                          std::size_t mappedPixels) {
  EditJudgement judgement;
  judgement.palette = original.palette;
  judgement.mappedPixels = mappedPixels;
  judgement.pixelsChanged = indexes != original.indexes;
  judgement.indexes = std::move(indexes);
  judgement.verdict = judgement.pixelsChanged ? EditVerdict::Changed : EditVerdict::Unchanged;
  return judgement;
}

EditJudgement JudgeColours(const CatalogPicture& original, std::span<const uint8_t> colours,
                           const ColourRules& rules) {
  PaletteMatch match = MatchPaletteColours(original, colours, rules);
  if (match.refusal.code != RefusalCode::None) {
    // Which pixels the palette lacks, and the indexes of the others: what the edit changes.
    EditJudgement refused = Refuse(match.refusal);
    refused.palette = original.palette;
    refused.indexes = std::move(match.indexes);
    refused.outsidePalette = std::move(match.outside);
    return refused;
  }
  return WithIndexes(original, std::move(match.indexes), match.mappedPixels);
}

// Whether a pixel of the picture shows an entry that is not fully opaque.
bool ShowsTranslucentEntry(const CatalogPicture& original) {
  return std::any_of(original.indexes.begin(), original.indexes.end(),
                     [&](uint8_t index) { return original.palette.entries[index].alpha < 255; });
}

// A colour for each pixel, without a table.
EditJudgement JudgeTruecolour(const CatalogPicture& original, const EditedPicture& edit,
                              const JudgeOptions& options) {
  ColourRules rules{.alphaGiven = edit.alphaGiven, .mapToNearest = options.mapToNearest};
  if (!edit.alphaGiven && IsBlendedWhenConverted(original)) {
    if (ShowsTranslucentEntry(original)) {
      // The colours of such pixels are flattened onto a background: which alpha each had, and so
      // which entry it is, cannot be told, and a colour blended from one entry may well be
      // another entry's, so such a file is taken only as the converter wrote it.
      if (MatchesFlattened(original, edit.truecolour))
        return WithIndexes(original, original.indexes, 0);
      return Refuse({.code = RefusalCode::FlattenedTranslucent});
    }
    rules.opaqueOnly = true;
  }
  EditJudgement judgement = JudgeColours(original, edit.truecolour, rules);
  // --palette stores an indexed file's own table, which this file has not.
  judgement.refusal.paletteAsked =
      options.replacePalette && judgement.refusal.code == RefusalCode::ColourOutsidePalette;
  return judgement;
}

// Whether the file's table is the picture's palette, entry for entry, as far as the table goes:
// its colours, and its alpha where it has alpha, 255 standing for the 254 that the game stores as
// its nearest step below opaque (kAlmostOpaqueAlpha), which counts as opaque.
bool TableIsPalette(const CatalogPicture& original, const EditedPicture& edit) {
  const std::size_t count =
      std::min<std::size_t>(edit.colours.size(), static_cast<std::size_t>(original.colorCount));
  for (std::size_t i = 0; i < count; ++i) {
    const PaletteEntry& given = edit.colours[i];
    const PaletteEntry& entry = original.palette.entries[i];
    if (given.blue != entry.blue || given.green != entry.green || given.red != entry.red) {
      return false;
    }
    if (edit.alphaGiven && given.alpha != entry.alpha &&
        !(given.alpha == 255 && CountsAsOpaque(entry.alpha))) {
      return false;
    }
  }
  return true;
}

uint8_t HighestIndex(const EditedPicture& edit) {
  return edit.indexes.empty() ? uint8_t{0}
                              : *std::max_element(edit.indexes.begin(), edit.indexes.end());
}

// --palette: the file's table replaces the palette entry by entry.
EditJudgement ReplacePalette(const CatalogPicture& original, EditedPicture& edit) {
  const int32_t colorCount = original.colorCount;
  const uint8_t highest = HighestIndex(edit);
  if (highest >= colorCount) {
    return Refuse(
        {.code = RefusalCode::IndexBeyondPalette, .value = highest, .colorCount = colorCount});
  }
  EditJudgement judgement = WithIndexes(original, std::move(edit.indexes), 0);
  judgement.tableReplaces = true;
  const std::size_t given =
      std::min<std::size_t>(edit.colours.size(), static_cast<std::size_t>(colorCount));
  for (std::size_t i = 0; i < given; ++i) {
    PaletteEntry entry = edit.colours[i];
    if (!edit.alphaGiven) entry.alpha = original.palette.entries[i].alpha;
    if (!IsStorableAlpha(entry.alpha)) {
      return Refuse(
          {.code = RefusalCode::OddAlpha, .value = static_cast<uint32_t>(i), .alpha = entry.alpha});
    }
    judgement.palette.entries[i] = entry;
    judgement.paletteChanged =
        judgement.paletteChanged || !SameEntry(entry, original.palette.entries[i]);
  }
  if (judgement.paletteChanged) judgement.verdict = EditVerdict::Changed;
  return judgement;
}

// Colour indexes and the file's own table.
EditJudgement JudgeIndexed(const CatalogPicture& original, EditedPicture& edit,
                           const JudgeOptions& options) {
  const uint8_t highest = HighestIndex(edit);
  if (highest >= edit.colours.size()) {
    // The readers refuse such files; a table is what names the colours here.
    return Refuse({.code = RefusalCode::IndexBeyondTable,
                   .value = highest,
                   .colorCount = static_cast<int32_t>(edit.colours.size())});
  }
  if (options.replacePalette) return ReplacePalette(original, edit);
  if (TableIsPalette(original, edit) && highest < original.colorCount) {
    return WithIndexes(original, std::move(edit.indexes), 0);
  }
  // Any other table names colours: each pixel is the colour of its entry.
  std::vector<uint8_t> colours(4 * edit.indexes.size());
  for (std::size_t p = 0; p < edit.indexes.size(); ++p) {
    const PaletteEntry& entry = edit.colours[edit.indexes[p]];
    colours[4 * p] = entry.blue;
    colours[4 * p + 1] = entry.green;
    colours[4 * p + 2] = entry.red;
    colours[4 * p + 3] = edit.alphaGiven ? entry.alpha : uint8_t{255};
  }
  return JudgeColours(
      original, colours,
      {.alphaGiven = edit.alphaGiven, .mapToNearest = options.mapToNearest, .fromTable = true});
}

EditJudgement Judge(const CatalogPicture& original, EditedPicture edit,
                    const JudgeOptions& options) {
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
  if (edit.form == EditedForm::Truecolour) return JudgeTruecolour(original, edit, options);
  return JudgeIndexed(original, edit, options);
}

}  // namespace

EditJudgement JudgeEdit(const CatalogPicture& original, EditedPicture edit,
                        const JudgeOptions& options) {
  std::vector<uint8_t> colours;
  if (options.show) colours = EditColours(edit);
  EditJudgement judgement = Judge(original, std::move(edit), options);
  judgement.editColours = std::move(colours);
  return judgement;
}
