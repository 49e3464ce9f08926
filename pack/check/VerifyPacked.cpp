#include "pack/check/VerifyPacked.h"

#include <cstring>
#include <optional>

namespace {

// What differs between a picture of the packed file and what it should be.
std::optional<CheckProblem> Difference(const CatalogPicture& was, const CatalogPicture& now,
                                       const PromisedPicture& promised) {
  CheckProblem problem{.code = CheckCode::NowSkipped,
                       .picture = was.index,
                       .asEdited = promised.rebuilt};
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
  if (now.pixelDigest != promised.pixelDigest) {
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

std::vector<CheckProblem> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                       const std::vector<PromisedPicture>& promised) {
  if (packed.pictures.size() != original.pictures.size()) {
    return {{.code = CheckCode::PictureCount,
             .count = packed.pictures.size(),
             .expected = original.pictures.size()}};
  }
  std::vector<CheckProblem> problems;
  for (std::size_t p = 0; p < original.pictures.size(); ++p) {
    const std::optional<CheckProblem> problem =
        Difference(original.pictures[p], packed.pictures[p], promised[p]);
    if (problem) problems.push_back(*problem);
  }
  return problems;
}
