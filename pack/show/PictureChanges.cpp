/*
 * Marks how each pixel of an edited picture differs from the catalogued one, and which pixels made
 * the refusal. ChangesOf compares by colour index and palette where the judgement holds an index
 * for each pixel, and otherwise by the edit's colours against the old palette. Later passes
 * overwrite the marks of earlier ones: first plain changes, then colours outside the palette or
 * lock conflicts, as the refusal code asks. The count and the box come last, since they read the
 * finished marks.
 */
#include "pack/show/PictureChanges.h"

#include <algorithm>

#include "decode/DecodePalette.h"
#include "pack/locks/PixelLocks.h"

namespace {

bool SameColour(const PaletteEntry& a, const PaletteEntry& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

// Whether a colour of the file (blue, green, red, alpha) shows the palette entry: the game stores
// alpha halved, and its step below opaque shows as 255.
bool ShowsEntry(const uint8_t* colour, const PaletteEntry& entry) {
  return colour[0] == entry.blue && colour[1] == entry.green && colour[2] == entry.red &&
         (colour[3] == entry.alpha || (colour[3] == 255 && entry.alpha == kAlmostOpaqueAlpha));
}

PixelChange ConflictOf(PixelLock lock) {
  switch (lock) {
    // Free ends as Unchanged, but ChangesOf skips free pixels before calling, so a Changed mark is
    // not wiped by it.
    case PixelLock::Free: break;
    case PixelLock::NoTile: return PixelChange::NoTile;
    case PixelLock::SharedSheetByte: return PixelChange::SharedSheetByte;
    case PixelLock::PastStoredBytes: return PixelChange::PastStoredBytes;
  }
  return PixelChange::Unchanged;
}

bool RefusedForPixels(RefusalCode code) {
  return code == RefusalCode::PixelUncovered || code == RefusalCode::PixelsShareSheetByte ||
         code == RefusalCode::PixelPastStoredBytes;
}

}  // namespace

PictureChanges ChangesOf(const GameCatalog& catalog, const CatalogPicture& picture,
                         const EditJudgement& judgement, const Refusal& refusal) {
  PictureChanges changes;
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  const std::vector<uint8_t>& indexes = judgement.indexes;
  const std::vector<uint8_t>& colours = judgement.editColours;
  const bool matched = indexes.size() == pixels && picture.indexes.size() == pixels;
  // Without old indexes of the right size, or with neither new indexes nor four colour bytes a
  // pixel, nothing can be compared: pixels stays empty, and DrawChanges then draws nothing.
  if (!matched && (colours.size() != 4 * pixels || picture.indexes.size() != pixels)) {
    return changes;
  }
  changes.pixels.assign(pixels, PixelChange::Unchanged);
  const PaletteEntry* was = picture.palette.entries;
  const PaletteEntry* now = matched ? judgement.palette.entries : was;
  for (std::size_t i = 0; i < pixels; ++i) {
    // A pixel counts as changed when its index differs, even if both entries have the same colour,
    // and also when its index is kept but the palette entry behind it was edited.
    const bool changed = matched ? indexes[i] != picture.indexes[i] ||
                                       !SameColour(now[indexes[i]], was[picture.indexes[i]])
                                 : !ShowsEntry(colours.data() + 4 * i, was[picture.indexes[i]]);
    if (changed) changes.pixels[i] = PixelChange::Changed;
  }
  if (refusal.code == RefusalCode::ColourOutsidePalette &&
      judgement.outsidePalette.size() == pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
      if (judgement.outsidePalette[i] != 0) changes.pixels[i] = PixelChange::OutsidePalette;
    }
  }
  if (RefusedForPixels(refusal.code) && matched) {
    // The locks are tested against the new indexes, so this pass needs a matched edit.
    const std::vector<PixelLock> conflicts = LockConflicts(catalog, picture, indexes);
    for (std::size_t i = 0; i < pixels; ++i) {
      if (conflicts[i] != PixelLock::Free) changes.pixels[i] = ConflictOf(conflicts[i]);
    }
  }
  // The box of the pixels that change: a pixel that made a refusal by sharing its sheet byte with
  // a changed one may be unchanged itself.
  const auto width = static_cast<std::size_t>(picture.width);
  for (std::size_t i = 0; i < pixels; ++i) {
    const PixelChange change = changes.pixels[i];
    if (change == PixelChange::Unchanged) continue;
    if (change == PixelChange::SharedSheetByte && matched && indexes[i] == picture.indexes[i]) {
      continue;
    }
    // Rows run from the top: with width 10, pixel 23 is x 3, y 2.
    const auto x = static_cast<int32_t>(i % width);
    const auto y = static_cast<int32_t>(i / width);
    PixelBox& box = changes.box;
    if (changes.changed++ == 0) {
      box = {x, y, x, y};
      continue;
    }
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, x);
    // y never falls as i grows, so the first pixel fixed the top and the latest one is the bottom.
    box.bottom = y;
  }
  return changes;
}
