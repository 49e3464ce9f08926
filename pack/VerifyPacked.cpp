/*
 * Compares two catalogs picture by picture and words each mismatch as a sentence. The expected
 * pixels and colours come from the picture's judgement when it was rebuilt, otherwise from the
 * original catalog. Only the first difference found in a picture is reported.
 */
#include "pack/VerifyPacked.h"

#include <cstring>

namespace {

// What differs between a picture of the packed file and what it should be, or an empty string.
std::string Difference(const CatalogPicture& was, const CatalogPicture& now,
                       const EditJudgement* rebuilt) {
  if (now.fault != was.fault) {
    return now.fault == Fault::None ? "it would no longer be skipped"
                                    : std::string("it would be skipped: ") + FaultText(now.fault);
  }
  // Both are skipped for the same fault here, so there is no size, pixel or colour to compare.
  if (now.fault != Fault::None) return {};
  if (now.width != was.width || now.height != was.height || now.colorCount != was.colorCount) {
    return "its size would change to " + std::to_string(now.width) + " x " +
           std::to_string(now.height);
  }
  // An edit that left the pixels alone is held to the original digest, though its palette is still
  // taken from the judgement.
  const uint64_t digest = rebuilt != nullptr && rebuilt->pixelsChanged
                              ? PixelDigest(rebuilt->indexes)
                              : was.pixelDigest;
  if (now.pixelDigest != digest) return "its colour indexes would differ";
  const Palette& palette = rebuilt != nullptr ? rebuilt->palette : was.palette;
  // Four bytes an entry: 64 bytes are compared for 16 colours, 1024 for 256. Entries past
  // colorCount are ignored.
  const std::size_t paletteBytes = 4 * static_cast<std::size_t>(was.colorCount);
  if (std::memcmp(now.palette.entries, palette.entries, paletteBytes) != 0) {
    return "its colours would differ";
  }
  return {};
}

}  // namespace

std::vector<std::string> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                      const std::vector<const EditJudgement*>& rebuilt) {
  // Asked before the counts, because an interrupted walk may hold fewer pictures and would be
  // reported as a wrong count.
  if (packed.cancelled) return {"the check of the rebuilt file was interrupted"};
  // Pictures are paired by position, so unequal counts leave nothing that can be compared.
  if (packed.pictures.size() != original.pictures.size()) {
    return {"the rebuilt file would hold " + std::to_string(packed.pictures.size()) +
            " pictures instead of " + std::to_string(original.pictures.size())};
  }
  std::vector<std::string> problems;
  for (std::size_t p = 0; p < original.pictures.size(); ++p) {
    const CatalogPicture& was = original.pictures[p];
    const std::string difference = Difference(was, packed.pictures[p], rebuilt[p]);
    if (difference.empty()) continue;
    problems.push_back(PictureStem(original.kind, was.index) +
                       ": the rebuilt file would not give it back " +
                       (rebuilt[p] != nullptr ? "as edited" : "as it was") + ": " + difference);
  }
  return problems;
}
