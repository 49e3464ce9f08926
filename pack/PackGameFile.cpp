#include "pack/PackGameFile.h"

#include "pack/Packing.h"
#include "pack/check/VerifyPacked.h"
#include "pack/judge/JudgeGivenPictures.h"
#include "pack/retile/RetileSprites.h"
#include "pack/store/StorePalettes.h"
#include "pack/store/StorePixels.h"

namespace {

// Names each later picture whose leftovers change in the report of the last picture before it
// whose pixels were rebuilt.
void NoteLeftoverChanges(Packing& packing, const std::vector<LeftoverChange>& changes) {
  for (const LeftoverChange& change : changes) {
    int32_t noted = -1;
    for (std::size_t r = 0; r < packing.reports.size(); ++r) {
      const CatalogPicture& picture = packing.Picture(r);
      if (!packing.IsRebuilt(r) || !packing.judgements[r].pixelsChanged) continue;
      if (picture.index >= change.picture) continue;
      if (noted < 0 || packing.Picture(static_cast<std::size_t>(noted)).index < picture.index) {
        noted = static_cast<int32_t>(r);
      }
    }
    if (noted >= 0)
      packing.reports[static_cast<std::size_t>(noted)].leftoverChanges.push_back(change);
  }
}

// Walks the new file and compares it with what it must give: each rebuilt picture as edited,
// every other as it was, and every picture that shows a colour table stored anew with its colours;
// the reports name the pictures whose leftovers change.
std::vector<CheckProblem> Check(Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  std::vector<PromisedPicture> promised = AsTheyWere(catalog);
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    if (!packing.IsRebuilt(r)) continue;
    const EditJudgement& judgement = packing.judgements[r];
    const auto p = static_cast<std::size_t>(packing.reports[r].picture);
    promised[p].rebuilt = true;
    if (!judgement.pixelsChanged) continue;
    const std::span<const uint8_t> indexes(judgement.indexes);
    promised[p].pixelDigest = PixelDigest(indexes);
    promised[p].storedDigest = PixelDigest(indexes.first(StoredPixelCount(catalog.pictures[p])));
  }
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const auto stored = packing.storedPalettes.find(catalog.pictures[p].paletteSite);
    if (stored != packing.storedPalettes.end()) promised[p].palette = stored->second;
  }
  const GameCatalog packed = CatalogGameFile(packing.file, {}, packing.stop);
  NoteLeftoverChanges(packing, LeftoverChanges(catalog, packed));
  return VerifyPacked(catalog, packed, promised);
}

bool AnyRefused(const std::vector<PictureReport>& reports) {
  for (const PictureReport& report : reports) {
    if (report.verdict == PackVerdict::Refused) return true;
  }
  return false;
}

}  // namespace

PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given, CancelQuery* stop) {
  Packing packing(file, catalog, stop);
  PackOutcome outcome;
  JudgeGivenPictures(packing, std::move(given));
  if (!packing.Stopped()) StorePalettes(packing);
  if (!packing.Stopped()) StorePixels(packing);
  if (!packing.Stopped()) RetileSprites(packing);
  outcome.refused = AnyRefused(packing.reports);
  if (!outcome.refused && !packing.Stopped()) {
    outcome.problems = Check(packing);
    outcome.refused = !outcome.problems.empty();
  }
  // A check that was stopped part-way found nothing to trust either way.
  outcome.stopped = packing.Stopped();
  if (outcome.stopped) {
    outcome.refused = true;
    outcome.problems.clear();
  }
  if (!outcome.refused) outcome.changes = packing.file.Changes();
  outcome.reports = std::move(packing.reports);
  return outcome;
}

PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given) {
  PackOutcome outcome = PackGameFile(GameFileInMemory(file), catalog, std::move(given));
  if (!outcome.refused) outcome.packed = ApplyChanges(file, outcome.changes);
  return outcome;
}
