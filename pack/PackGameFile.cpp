#include "pack/PackGameFile.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <optional>

#include "decode/DecodePalette.h"
#include "pack/EncodeChunkList.h"
#include "pack/EncodePalette.h"
#include "pack/JudgeEdit.h"
#include "pack/PlaceBkPackages.h"
#include "pack/PutPictureIntoStream.h"
#include "pack/VerifyPacked.h"

namespace {

// The pack in progress: the new file, and for each picture of the catalog its report and judgement.
struct Packing {
  const GameFileSource& original;
  const GameCatalog& catalog;
  ChangedGameFile file;  // the original with the changes so far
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

// "1 byte", "2 bytes".
std::string ByteCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Hex(std::size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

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
      const PaletteSite& table = catalog.palettes[site];
      std::vector<uint8_t> stored = ReadRange(
          packing.file, table.offset,
          table.formatCode == kPaletteLinear16 ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes);
      problem = EncodePalette(target.entries, table.formatCode, stored.data());
      if (problem.empty()) packing.file.Write(table.offset, stored);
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

// What a rebuilt package's report says of its chunks.
std::string ChunkClause(const CatalogPackage& site, const ChunkSet& set, const ChunkData& data) {
  return "pixels stored anew: " + std::to_string(set.compressed) + " of " +
         std::to_string(set.chunks.size()) + " chunks compressed anew" +
         (set.encoding == ChunkEncoding::Changed ? "" : " in the fewest bytes") +
         ", chunk data of " + std::to_string(data.bytes.size()) + " bytes (was " +
         std::to_string(site.dataEnd - site.dataStart) + ")";
}

// The ways to store a package's chunks, the preferred first: the kept chunks where they lie, then
// every chunk one after the other.
// stored: the package's chunk data as the game file holds them.
std::vector<ChunkData> ChunkLayouts(const ChunkSet& set, std::span<const uint8_t> stored,
                                    const CatalogPackage& site) {
  std::vector<ChunkData> layouts;
  for (const ChunkLayout layout : {ChunkLayout::KeepPlaces, ChunkLayout::BackToBack}) {
    layouts.push_back(LayOutChunks(set, stored, site, layout));
  }
  return layouts;
}

// A BK.AFS package that does not fit where it lies, to be moved once every other has its place.
struct BkMove {
  std::size_t package;
  std::vector<std::size_t> reports;
  std::vector<uint8_t> image;  // its smallest form
  std::size_t room;            // what it has in place
  std::string clause;          // what its report says of its chunks
};

// The decoded bytes of a package before and after its edit, and its chunk data as stored.
struct PackageBytes {
  std::span<const uint8_t> stream;
  std::span<const uint8_t> original;
  std::span<const uint8_t> stored;
};

// Puts a rebuilt BK.AFS package in place when one of its encodings and layouts fits there, the
// quickest first; else gives its smallest form, to be moved.
std::optional<BkMove> PlaceInPlace(Packing& packing, BkArchiveSpace& space, std::size_t package,
                                   const PackageBytes& bytes,
                                   const std::vector<std::size_t>& reports) {
  const CatalogPackage& site = packing.catalog.packages[package];
  const std::size_t room = space.RoomInPlace(site);
  std::optional<BkMove> move;
  for (const ChunkEncoding encoding : kChunkEncodings) {
    const ChunkSet set = EncodeChangedChunks(bytes.stream, bytes.original, site, encoding);
    for (const ChunkData& data : ChunkLayouts(set, bytes.stored, site)) {
      std::vector<uint8_t> image = BkPackageImage(packing.file, site, data);
      const std::string clause = ChunkClause(site, set, data) + ", package of " +
                                 std::to_string(image.size()) + " bytes (was " +
                                 std::to_string(site.end - site.start) + ")";
      if (image.size() <= room && image.size() <= kRawBufferSize) {
        space.PutInPlace(site, image);
        for (const std::size_t r : reports) packing.AddDetail(r, clause + " written in place");
        return std::nullopt;
      }
      if (!move || image.size() < move->image.size()) {
        move = BkMove{package, reports, std::move(image), room, clause};
      }
    }
  }
  return move;
}

// Puts a rebuilt package of a sprite record or a PR.BIN slot where its chunks lay, with the
// quickest encoding and layout that fit there; else refuses its pictures.
void ReplaceInPlace(Packing& packing, std::size_t package, const PackageBytes& bytes,
                    const std::vector<std::size_t>& reports) {
  const CatalogPackage& site = packing.catalog.packages[package];
  const bool sprite = packing.catalog.kind == KindBU || packing.catalog.kind == KindFC;
  const std::size_t room = ChunkRoom(packing.file, site) - site.dataStart;
  std::size_t smallest = SIZE_MAX;
  for (const ChunkEncoding encoding : kChunkEncodings) {
    const ChunkSet set = EncodeChangedChunks(bytes.stream, bytes.original, site, encoding);
    for (const ChunkData& data : ChunkLayouts(set, bytes.stored, site)) {
      smallest = std::min(smallest, data.bytes.size());
      if (data.bytes.size() > room) continue;
      ReplaceChunkData(packing.file, site, data, sprite);
      for (const std::size_t r : reports) {
        packing.AddDetail(r, ChunkClause(site, set, data) + ", in place");
      }
      return;
    }
  }
  const std::string why = "its new chunk data, " + std::to_string(smallest) + " bytes, are " +
                          ByteCount(smallest - room) + " over the " + std::to_string(room) +
                          " bytes " +
                          (sprite ? "that the record has room for" : "that its block has room for");
  for (const std::size_t r : reports) packing.Refuse(r, why);
}

// Moves the BK.AFS packages that did not fit where they lay into unused space.
void MoveBkPackages(Packing& packing, BkArchiveSpace& space, const std::vector<BkMove>& moves) {
  for (const BkMove& move : moves) {
    const CatalogPackage& site = packing.catalog.packages[move.package];
    const std::size_t size = move.image.size();
    if (size > kRawBufferSize) {
      for (const std::size_t r : move.reports) {
        packing.Refuse(r, "its new package, " + std::to_string(size) + " bytes, is " +
                              ByteCount(size - kRawBufferSize) +
                              " over the 579584 bytes that the converter reads for one entry");
      }
      continue;
    }
    const std::size_t offset = space.Move(site, move.image);
    if (offset == SIZE_MAX) {
      const std::size_t largest = space.LargestUnusedSpace();
      const std::string inPlace = move.room == 0 ? "another entry shares its place"
                                                 : "is " + ByteCount(size - move.room) +
                                                       " over the " + std::to_string(move.room) +
                                                       " bytes that it has room for where it lies";
      const std::string why = "its new package, " + std::to_string(size) + " bytes, " + inPlace +
                              ", and the archive has no unused space that large (the largest "
                              "holds " +
                              std::to_string(largest) + " bytes, " + ByteCount(size - largest) +
                              " too few)";
      for (const std::size_t r : move.reports) packing.Refuse(r, why);
      continue;
    }
    const char* reason = move.room == 0 ? " (another entry shares its old place)"
                                        : " (it does not fit before the next entry)";
    for (const std::size_t r : move.reports) {
      packing.AddDetail(r, move.clause + " moved to offset " + Hex(offset) + reason);
    }
  }
}

// Puts the changed pixels of every package back into its chunks, and the chunks into the file.
void StorePixels(Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  std::optional<BkArchiveSpace> space;
  if (catalog.kind == KindBK) space.emplace(packing.file);
  std::vector<BkMove> moves;
  for (std::size_t package = 0; package < catalog.packages.size(); ++package) {
    const std::vector<std::size_t> changes = PixelChanges(packing, static_cast<int32_t>(package));
    if (changes.empty()) continue;
    const CatalogPackage& site = catalog.packages[package];
    // The walk kept the decoded bytes of every package of a picture given.
    assert(site.decoded.size() == site.decodedBytes);
    const std::vector<uint8_t> stored =
        ReadRange(packing.original, site.dataStart, site.dataEnd - site.dataStart);
    const std::span<const uint8_t> original(site.decoded);
    std::vector<uint8_t> bytes(original.begin(), original.end());
    bool refused = false;
    for (const std::size_t r : changes) {
      const std::string problem = PutPictureIntoStream(
          packing.Picture(r), packing.judgements[r].indexes, site.layout, bytes);
      if (!problem.empty()) {
        packing.Refuse(r, problem);
        refused = true;
      }
    }
    if (refused) continue;
    if (site.dataStart < site.headEnd) {
      for (const std::size_t r : changes) {
        packing.Refuse(r, "its chunks overlap its chunk directory");
      }
      continue;
    }

    const PackageBytes packageBytes{bytes, original, stored};
    if (catalog.kind == KindBK) {
      std::optional<BkMove> move = PlaceInPlace(packing, *space, package, packageBytes, changes);
      if (move) moves.push_back(std::move(*move));
    } else {
      ReplaceInPlace(packing, package, packageBytes, changes);
    }
  }
  if (space) MoveBkPackages(packing, *space, moves);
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
    packing.file.Write(picture.rawOffset, indexes);
    packing.AddDetail(r, "pixels stored anew, in place");
  }
}

}  // namespace

PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given) {
  Packing packing{file, catalog, ChangedGameFile(file), {}, {}, {}};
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
    if (edit.file.problem.code != ReadProblemCode::None) {
      packing.Refuse(r, ReadProblemText(edit.file.problem));
      continue;
    }
    // The catalog keeps the pixels of every picture given, which judging compares.
    assert(catalog.KeepsPixelsOf(catalog.pictures[static_cast<std::size_t>(edit.picture)].index));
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
    outcome.problems = VerifyPacked(catalog, CatalogGameFile(packing.file, {}), rebuilt);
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
