/*
 * Checks a repacked file's catalog against a list of promises, one for each original picture and
 * in the same order. AsTheyWere makes that list from the original catalog, with no picture marked
 * as rebuilt. VerifyPacked then reports the first broken promise of each picture as a
 * CheckProblem. LeftoverChanges separately counts changed pixels that the digest check leaves out.
 */
#include "pack/check/VerifyPacked.h"

#include <cstring>
#include <optional>

namespace {

// What differs between a picture of the packed file and what it should be.
std::optional<CheckProblem> Difference(const CatalogPicture& was, const CatalogPicture& now,
                                       const PromisedPicture& promised) {
  // The code given here is only a start value; each path that returns the problem sets its own.
  CheckProblem problem{
      .code = CheckCode::NowSkipped, .picture = was.index, .asEdited = promised.rebuilt};
  if (now.fault != was.fault) {
    problem.code = now.fault == Fault::None ? CheckCode::NoLongerSkipped : CheckCode::NowSkipped;
    problem.fault = now.fault;
    return problem;
  }
  if (now.fault != Fault::None) return std::nullopt;
  if (now.width != was.width || now.height != was.height || now.colorCount != was.colorCount) {
    problem.code = CheckCode::SizeChanges;
    problem.width = now.width;
    problem.height = now.height;
    return problem;
  }
  const bool leftovers = ShowsLeftovers(was);
  // A picture with leftovers is judged by its stored pixels alone, because the rest depends on an
  // earlier picture and may change when that one is edited.
  if ((leftovers ? now.storedDigest : now.pixelDigest) !=
      (leftovers ? promised.storedDigest : promised.pixelDigest)) {
    problem.code = CheckCode::IndexesDiffer;
    return problem;
  }
  const std::size_t paletteBytes = 4 * static_cast<std::size_t>(was.colorCount);
  if (std::memcmp(now.palette.entries, promised.palette.entries, paletteBytes) != 0) {
    problem.code = CheckCode::ColoursDiffer;
    return problem;
  }
  return std::nullopt;
}

}  // namespace

std::vector<PromisedPicture> AsTheyWere(const GameCatalog& catalog) {
  std::vector<PromisedPicture> promised;
  for (const CatalogPicture& picture : catalog.pictures) {
    promised.push_back({false, picture.pixelDigest, picture.storedDigest, picture.palette});
  }
  return promised;
}

std::vector<LeftoverChange> LeftoverChanges(const GameCatalog& original,
                                            const GameCatalog& packed) {
  std::vector<LeftoverChange> changes;
  // Without equal counts the pairs by position mean nothing, so no changes are given; VerifyPacked
  // reports the mismatch.
  if (packed.pictures.size() != original.pictures.size()) return changes;
  for (std::size_t p = 0; p < original.pictures.size(); ++p) {
    const CatalogPicture& was = original.pictures[p];
    const CatalogPicture& now = packed.pictures[p];
    // The size test also guards the loop below: a picture that no longer shows leftovers may have
    // kept no indexes.
    if (!ShowsLeftovers(was) || now.fault != Fault::None ||
        now.indexes.size() != was.indexes.size()) {
      continue;
    }
    std::size_t differing = 0;
    // Counting starts after the stored pixels: for a 100 x 100 Stream picture with 9000 decoded
    // bytes, only the last 1000 pixels are compared.
    for (std::size_t i = StoredPixelCount(was); i < was.indexes.size(); ++i) {
      differing += was.indexes[i] != now.indexes[i] ? 1 : 0;
    }
    if (differing > 0) changes.push_back({was.index, differing});
  }
  return changes;
}

std::vector<CheckProblem> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                       const std::vector<PromisedPicture>& promised) {
  if (packed.pictures.size() != original.pictures.size()) {
    return {{.code = CheckCode::PictureCount,
             .count = packed.pictures.size(),
             .expected = original.pictures.size()}};
  }
  std::vector<CheckProblem> problems;
  for (std::size_t p = 0; p < original.pictures.size(); ++p) {
    // promised must hold an entry for each original picture, since it is read by the same
    // position.
    const std::optional<CheckProblem> problem =
        Difference(original.pictures[p], packed.pictures[p], promised[p]);
    if (problem) problems.push_back(*problem);
  }
  return problems;
}
