#include "pack/check/VerifyPacked.h"

#include <algorithm>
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

// A run of the pixels of a picture that shows leftovers, [from, to), and the picture whose bytes
// they show (an index in GameCatalog::pictures), -1 where none is known.
struct LeftoverSpan {
  std::size_t from;
  std::size_t to;
  int32_t shownBy;
};

// The picture of package whose decoded byte offset becomes a pixel: of a sprite record's two, its
// plain picture for the sheet's first rows, which are that picture, and its sprite for the tiles
// below them; the one picture of any other package.
int32_t PictureOfByte(const GameCatalog& catalog, int32_t package, std::size_t offset) {
  int32_t found = -1;
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const CatalogPicture& picture = catalog.pictures[p];
    if (picture.package != package) continue;
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.source == PixelSource::Stream && offset < pixels) return static_cast<int32_t>(p);
    if (found < 0 || picture.source == PixelSource::Tiles) found = static_cast<int32_t>(p);
  }
  return found;
}

// The pixels of picture past its stored bytes, by the picture whose bytes each shows: the pixel
// buffer holds at each offset what the last package decoded before it that reached that far wrote
// there.
std::vector<LeftoverSpan> LeftoverSpans(const GameCatalog& catalog, const CatalogPicture& picture) {
  std::vector<LeftoverSpan> spans;
  const std::size_t end =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  std::size_t reached = StoredPixelCount(picture);
  for (int32_t package = picture.package - 1; package >= 0 && reached < end; --package) {
    const std::size_t decoded = catalog.packages[static_cast<std::size_t>(package)].decodedBytes;
    if (decoded <= reached) continue;
    const std::size_t to = std::min(decoded, end);
    // A plain picture and its sprite may take parts of one run.
    for (std::size_t from = reached; from < to;) {
      const int32_t shownBy = PictureOfByte(catalog, package, from);
      std::size_t next = to;
      if (shownBy >= 0 &&
          catalog.pictures[static_cast<std::size_t>(shownBy)].source == PixelSource::Stream) {
        const CatalogPicture& plain = catalog.pictures[static_cast<std::size_t>(shownBy)];
        next = std::min(
            to, static_cast<std::size_t>(plain.width) * static_cast<std::size_t>(plain.height));
      }
      spans.push_back({from, next, shownBy});
      from = next;
    }
    reached = to;
  }
  if (reached < end) spans.push_back({reached, end, -1});
  return spans;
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
  if (packed.pictures.size() != original.pictures.size()) return changes;
  for (std::size_t p = 0; p < original.pictures.size(); ++p) {
    const CatalogPicture& was = original.pictures[p];
    const CatalogPicture& now = packed.pictures[p];
    if (!ShowsLeftovers(was) || now.fault != Fault::None ||
        now.indexes.size() != was.indexes.size()) {
      continue;
    }
    // The leftover pixels by the pictures whose bytes they show, each a run of pixels.
    for (const LeftoverSpan& span : LeftoverSpans(original, was)) {
      std::size_t differing = 0;
      for (std::size_t i = span.from; i < span.to; ++i) {
        differing += was.indexes[i] != now.indexes[i] ? 1 : 0;
      }
      if (differing > 0) changes.push_back({was.index, differing, span.shownBy});
    }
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
