#include "pack/PackGameFile.h"

#include <algorithm>
#include <cstring>

#include "extract/DecodeChunks.h"
#include "pack/EncodeChunkList.h"
#include "pack/EncodePalette.h"
#include "pack/JudgeEdit.h"
#include "pack/PlaceBkPackages.h"
#include "pack/PutPictureIntoStream.h"
#include "pack/VerifyPacked.h"

namespace {

// The pack in progress: the new file, and for each picture of the catalog its report and judgement.
struct Packing {
  std::span<const uint8_t> original;
  const GameCatalog& catalog;
  std::vector<uint8_t> file;
  std::vector<PictureReport> reports;
  std::vector<EditJudgement> judgements;  // parallel to reports
  std::vector<int32_t> reportOf;          // for each catalog picture, its report or -1

  const CatalogPicture& Picture(std::size_t report) const {
    return catalog.pictures[static_cast<std::size_t>(reports[report].picture)];
  }
  bool Changes(std::size_t report) const { return reports[report].verdict == PackVerdict::Rebuilt; }
  void Refuse(std::size_t report, std::string why) {
    if (reports[report].verdict == PackVerdict::Refused) return;
    reports[report].verdict = PackVerdict::Refused;
    reports[report].detail = std::move(why);
  }
  void AddDetail(std::size_t report, const std::string& clause) {
    std::string& detail = reports[report].detail;
    detail += detail.empty() ? clause : "; " + clause;
  }
  std::string Stem(int32_t picture) const {
    return PictureStem(catalog.kind, catalog.pictures[static_cast<std::size_t>(picture)].index);
  }
};

bool SamePalette(const Palette& a, const Palette& b, int32_t colorCount) {
  return std::memcmp(a.entries, b.entries, 4 * static_cast<std::size_t>(colorCount)) == 0;
}

// Stores every changed palette into its colour table, once all the pictures that share the table
// agree on its colours.
void StorePalettes(Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  for (std::size_t site = 0; site < catalog.palettes.size(); ++site) {
    std::vector<int32_t> users;
    int32_t changer = -1;  // a report whose palette changes this table
    for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
      if (catalog.pictures[p].paletteSite != static_cast<int32_t>(site)) continue;
      users.push_back(static_cast<int32_t>(p));
      const int32_t report = packing.reportOf[p];
      if (report >= 0 && packing.Changes(static_cast<std::size_t>(report)) &&
          packing.judgements[static_cast<std::size_t>(report)].paletteChanged) {
        changer = report;
      }
    }
    if (changer < 0) continue;
    const auto changerReport = static_cast<std::size_t>(changer);
    const Palette& target = packing.judgements[changerReport].palette;
    const int32_t colorCount = packing.Picture(changerReport).colorCount;

    std::string conflict;
    for (const int32_t user : users) {
      const int32_t report = packing.reportOf[static_cast<std::size_t>(user)];
      const bool changes = report >= 0 && packing.Changes(static_cast<std::size_t>(report));
      const Palette& wants = changes ? packing.judgements[static_cast<std::size_t>(report)].palette
                                     : catalog.pictures[static_cast<std::size_t>(user)].palette;
      if (SamePalette(wants, target, colorCount)) continue;
      conflict = "it changes the colour table that it shares with " + packing.Stem(user) +
                 (report < 0 ? ", which was not given and would change with it"
                             : ", which gives other colours") +
                 ": give the pictures that share a colour table the same colours";
      break;
    }
    std::string problem = conflict;
    if (problem.empty()) {
      problem = EncodePalette(target.entries, catalog.palettes[site].formatCode,
                              packing.file.data() + catalog.palettes[site].offset);
    }
    for (const int32_t user : users) {
      const int32_t report = packing.reportOf[static_cast<std::size_t>(user)];
      if (report < 0 || !packing.Changes(static_cast<std::size_t>(report)) ||
          !packing.judgements[static_cast<std::size_t>(report)].paletteChanged) {
        continue;
      }
      if (problem.empty()) {
        packing.AddDetail(static_cast<std::size_t>(report), "palette stored anew");
      } else {
        packing.Refuse(static_cast<std::size_t>(report), problem);
      }
    }
  }
}

// The reports of a package's pictures whose pixels change.
std::vector<std::size_t> PixelChanges(const Packing& packing, int32_t package) {
  std::vector<std::size_t> changes;
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    if (packing.Changes(r) && packing.judgements[r].pixelsChanged &&
        packing.Picture(r).package == package) {
      changes.push_back(r);
    }
  }
  return changes;
}

std::string SizeChange(const PackageSite& site, const ChunkData& data) {
  return "chunk data of " + std::to_string(data.bytes.size()) + " bytes (was " +
         std::to_string(site.dataEnd - site.dataStart) + ")";
}

// Puts the changed pixels of every package back into its chunks, and the chunks into the file.
void StorePixels(Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  std::vector<BkRebuild> bkRebuilds;
  std::vector<std::vector<std::size_t>> bkReports;
  std::vector<uint8_t> decoded(kPixelBufferSize);
  for (std::size_t package = 0; package < catalog.packages.size(); ++package) {
    const std::vector<std::size_t> changes = PixelChanges(packing, static_cast<int32_t>(package));
    if (changes.empty()) continue;
    const PackageSite& site = catalog.packages[package];
    // The package decoded when it was walked, so it decodes the same from the whole file.
    const DecodeResult stream =
        DecodeChunks(packing.original.data() + site.base, packing.original.size() - site.base,
                     decoded.data(), decoded.size());
    if (stream.fault != Fault::None) {
      for (const std::size_t r : changes) packing.Refuse(r, FaultText(stream.fault));
      continue;
    }
    std::vector<uint8_t> bytes(decoded.begin(), decoded.begin() + stream.count);
    bool refused = false;
    for (const std::size_t r : changes) {
      const std::string problem = PutPictureIntoStream(
          packing.Picture(r), packing.judgements[r].indexes, packing.original, site, bytes);
      if (!problem.empty()) {
        packing.Refuse(r, problem);
        refused = true;
      }
    }
    if (refused) continue;

    ChunkData data = EncodeChunkList(bytes, packing.original, site);
    if (catalog.kind == KindBK) {
      bkRebuilds.push_back({static_cast<int32_t>(package), std::move(data), {}, {}, 0});
      bkReports.push_back(changes);
      continue;
    }
    const bool sprite = catalog.kind == KindBU || catalog.kind == KindFC;
    const std::string problem =
        ReplaceChunkData(packing.file, site, data, sprite,
                         sprite ? "that the record has room for" : "that its block has room for");
    for (const std::size_t r : changes) {
      if (problem.empty()) {
        packing.AddDetail(r, "pixels stored anew: " + SizeChange(site, data) + ", in place");
      } else {
        packing.Refuse(r, problem);
      }
    }
  }

  if (bkRebuilds.empty()) return;
  PlaceBkPackages(packing.file, catalog, bkRebuilds);
  for (std::size_t b = 0; b < bkRebuilds.size(); ++b) {
    const BkRebuild& rebuild = bkRebuilds[b];
    const PackageSite& site = catalog.packages[static_cast<std::size_t>(rebuild.package)];
    for (const std::size_t r : bkReports[b]) {
      if (rebuild.problem.empty()) {
        packing.AddDetail(r, "pixels stored anew: " + SizeChange(site, rebuild.data) +
                                 ", package of " + std::to_string(rebuild.newSize) +
                                 " bytes (was " + std::to_string(site.end - site.start) + ") " +
                                 rebuild.placement);
      } else {
        packing.Refuse(r, rebuild.problem);
      }
    }
  }
}

// TB.BIN keeps its pixels uncompressed at fixed places: they are written straight in.
void StoreRawPixels(Packing& packing) {
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    const CatalogPicture& picture = packing.Picture(r);
    if (!packing.Changes(r) || !packing.judgements[r].pixelsChanged ||
        picture.source != PixelSource::Raw) {
      continue;
    }
    const std::vector<uint8_t>& indexes = packing.judgements[r].indexes;
    std::copy(indexes.begin(), indexes.end(),
              packing.file.begin() + static_cast<long>(picture.rawOffset));
    packing.AddDetail(r, "pixels stored anew, in place");
  }
}

}  // namespace

PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given) {
  Packing packing{file, catalog, std::vector<uint8_t>(file.begin(), file.end()), {}, {}, {}};
  packing.reportOf.assign(catalog.pictures.size(), -1);
  for (GivenPicture& edit : given) {
    const std::size_t r = packing.reports.size();
    packing.reports.push_back(
        {edit.picture, edit.fileName, PackVerdict::Unchanged, false, false, {}});
    packing.judgements.emplace_back();
    int32_t& reportOf = packing.reportOf[static_cast<std::size_t>(edit.picture)];
    if (reportOf >= 0) {
      packing.Refuse(r, "the same picture is given twice");
      continue;
    }
    reportOf = static_cast<int32_t>(r);
    if (!edit.file.problem.empty()) {
      packing.Refuse(r, edit.file.problem);
      continue;
    }
    EditJudgement& judgement = packing.judgements[r];
    judgement = JudgeEdit(catalog.pictures[static_cast<std::size_t>(edit.picture)],
                          std::move(edit.file.picture), edit.mapToNearest);
    packing.reports[r].pixelsChanged = judgement.pixelsChanged;
    packing.reports[r].paletteChanged = judgement.paletteChanged;
    switch (judgement.verdict) {
      case EditVerdict::Unchanged:
        packing.reports[r].detail = "its original bytes are kept";
        break;
      case EditVerdict::Changed:
        packing.reports[r].verdict = PackVerdict::Rebuilt;
        break;
      case EditVerdict::Refused:
        packing.Refuse(r, judgement.problem);
        break;
    }
    if (judgement.mappedPixels > 0) {
      packing.AddDetail(r, std::to_string(judgement.mappedPixels) +
                               " pixels mapped to the nearest colour of the palette");
    }
  }

  StorePalettes(packing);
  StorePixels(packing);
  StoreRawPixels(packing);

  PackOutcome outcome;
  for (const PictureReport& report : packing.reports) {
    outcome.refused = outcome.refused || report.verdict == PackVerdict::Refused;
  }
  if (!outcome.refused) {
    std::vector<const EditJudgement*> rebuilt(catalog.pictures.size(), nullptr);
    for (std::size_t r = 0; r < packing.reports.size(); ++r) {
      if (packing.Changes(r)) {
        rebuilt[static_cast<std::size_t>(packing.reports[r].picture)] = &packing.judgements[r];
      }
    }
    outcome.problems = VerifyPacked(catalog, CatalogGameFile(packing.file), rebuilt);
    outcome.refused = !outcome.problems.empty();
  }
  if (!outcome.refused) outcome.packed = std::move(packing.file);
  outcome.reports = std::move(packing.reports);
  return outcome;
}
