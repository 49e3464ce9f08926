#include "pack/PackGameFile.h"

#include <memory>

#include "pack/Packing.h"
#include "pack/check/VerifyPacked.h"
#include "pack/judge/JudgeGivenPictures.h"
#include "pack/retile/RetileSprites.h"
#include "pack/show/DrawChanges.h"
#include "pack/show/PictureChanges.h"
#include "pack/store/StorePalettes.h"
#include "pack/store/StorePixels.h"

namespace {

// Names each later picture whose leftovers change in the report of the picture whose new bytes
// they show; where that one is not known to be rebuilt, in that of the last picture before it
// whose pixels were.
void NoteLeftoverChanges(Packing& packing, const std::vector<LeftoverChange>& changes) {
  const auto pixelsRebuilt = [&](std::size_t r) {
    return packing.IsRebuilt(r) && packing.judgements[r].pixelsChanged;
  };
  for (const LeftoverChange& change : changes) {
    int32_t noted = -1;
    if (change.shownBy >= 0) noted = packing.reportOf[static_cast<std::size_t>(change.shownBy)];
    if (noted >= 0 && !pixelsRebuilt(static_cast<std::size_t>(noted))) noted = -1;
    const bool known = noted >= 0;
    for (std::size_t r = 0; !known && r < packing.reports.size(); ++r) {
      const int32_t index = packing.Picture(r).index;
      if (!pixelsRebuilt(r) || index >= change.picture) continue;
      if (noted < 0 || packing.Picture(static_cast<std::size_t>(noted)).index < index) {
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

bool AnyRebuilt(const Packing& packing) {
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    if (packing.IsRebuilt(r)) return true;
  }
  return false;
}

// Takes into judged the refusals that storing made, but for those of a picture refused only since
// another of its package was, which holds no longer once that one keeps its place. Returns whether
// there were any.
bool TakeStoreRefusals(std::vector<PictureReport>& judged, const Packing& packing) {
  bool any = false;
  for (std::size_t r = 0; r < judged.size(); ++r) {
    const PictureReport& stored = packing.reports[r];
    if (judged[r].verdict == PackVerdict::Refused || stored.verdict != PackVerdict::Refused ||
        stored.refusal.code == RefusalCode::StoredWithOther) {
      continue;
    }
    judged[r] = stored;
    any = true;
  }
  return any;
}

// Stores the judged edits: their colour tables, then their pixels, then the sprites that --retile
// gives new tiles; no further step once stop says to stop.
std::unique_ptr<Packing> Store(const GameFileSource& file, const GameCatalog& catalog,
                               std::vector<PictureReport> reports,
                               std::vector<EditJudgement> judgements, std::vector<int32_t> reportOf,
                               CancelQuery* stop) {
  auto packing = std::make_unique<Packing>(file, catalog, stop);
  packing->reports = std::move(reports);
  packing->judgements = std::move(judgements);
  packing->reportOf = std::move(reportOf);
  StorePalettes(*packing);
  if (!packing->Stopped()) StorePixels(*packing);
  if (!packing->Stopped()) RetileSprites(*packing);
  return packing;
}

// Gives each report the pixels that its edit changes, and with show its changes picture.
void DescribeChanges(Packing& packing) {
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    PictureReport& report = packing.reports[r];
    const EditJudgement& judgement = packing.judgements[r];
    const CatalogPicture& picture = packing.Picture(r);
    const PictureChanges changes = ChangesOf(packing.catalog, picture, judgement, report.refusal);
    report.changedPixels = changes.changed;
    report.changedBox = changes.box;
    if (!judgement.editColours.empty()) {
      report.changesPng =
          DrawChanges(changes, judgement.editColours, picture.width, picture.height);
    }
  }
}

}  // namespace

PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given, CancelQuery* stop) {
  PackOutcome outcome;
  Packing judging(file, catalog, stop);
  JudgeGivenPictures(judging, std::move(given));
  std::vector<PictureReport> judged = judging.reports;
  // A pack that is stopped gives the reports of its judgement, and nothing more to trust.
  const auto stopped = [&](std::vector<PictureReport> reports) {
    outcome.stopped = outcome.refused = true;
    outcome.reports = std::move(reports);
    return outcome;
  };
  if (judging.Stopped()) return stopped(std::move(judged));
  std::unique_ptr<Packing> packing = Store(file, catalog, judged, std::move(judging.judgements),
                                           std::move(judging.reportOf), stop);
  // A picture refused while it was stored keeps its place: the others are stored again without it,
  // so that what they are told holds for the pack without the refused edits. Each round refuses
  // more pictures, so the rounds end.
  while (!packing->Stopped() && TakeStoreRefusals(judged, *packing)) {
    packing = Store(file, catalog, judged, std::move(packing->judgements),
                    std::move(packing->reportOf), stop);
  }
  if (packing->Stopped()) return stopped(std::move(packing->reports));

  if (AnyRebuilt(*packing)) outcome.problems = Check(*packing);
  // A check that was stopped part-way found nothing to trust either way.
  if (packing->Stopped()) return stopped(std::move(packing->reports));
  outcome.refused = AnyRefused(packing->reports) || !outcome.problems.empty();
  if (!outcome.refused) outcome.changes = packing->file.Changes();
  DescribeChanges(*packing);
  outcome.reports = std::move(packing->reports);
  return outcome;
}

PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given) {
  PackOutcome outcome = PackGameFile(GameFileInMemory(file), catalog, std::move(given));
  if (!outcome.refused) outcome.packed = ApplyChanges(file, outcome.changes);
  return outcome;
}
