#include "pack/PackGameFile.h"

#include "pack/Packing.h"
#include "pack/check/VerifyPacked.h"
#include "pack/judge/JudgeGivenPictures.h"
#include "pack/store/StorePalettes.h"
#include "pack/store/StorePixels.h"

namespace {

// Walks the new file and compares it with what it must give: each rebuilt picture as edited,
// every other as it was, and every picture that shows a colour table stored anew with its colours.
std::vector<CheckProblem> Check(const Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  std::vector<PromisedPicture> promised;
  for (const CatalogPicture& picture : catalog.pictures) {
    promised.push_back({false, picture.pixelDigest, picture.palette});
  }
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    if (!packing.Changes(r)) continue;
    const EditJudgement& judgement = packing.judgements[r];
    PromisedPicture& picture = promised[static_cast<std::size_t>(packing.reports[r].picture)];
    picture.rebuilt = true;
    if (judgement.pixelsChanged) picture.pixelDigest = PixelDigest(judgement.indexes);
  }
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const auto stored = packing.storedPalettes.find(catalog.pictures[p].paletteSite);
    if (stored != packing.storedPalettes.end()) promised[p].palette = stored->second;
  }
  return VerifyPacked(catalog, CatalogGameFile(packing.file, {}), promised);
}

bool AnyRefused(const std::vector<PictureReport>& reports) {
  for (const PictureReport& report : reports) {
    if (report.verdict == PackVerdict::Refused) return true;
  }
  return false;
}

}  // namespace

PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given) {
  Packing packing(file, catalog);
  JudgeGivenPictures(packing, std::move(given));
  StorePalettes(packing);
  StorePixels(packing);

  PackOutcome outcome;
  outcome.refused = AnyRefused(packing.reports);
  if (!outcome.refused) {
    outcome.problems = Check(packing);
    outcome.refused = !outcome.problems.empty();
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
