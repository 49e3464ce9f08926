#include "pack/store/StorePalettes.h"

#include <cstring>

#include "decode/DecodePalette.h"
#include "pack/catalog/GameFileBytes.h"
#include "pack/store/EncodePalette.h"

namespace {

bool SamePalette(const Palette& a, const Palette& b, int32_t colorCount) {
  return std::memcmp(a.entries, b.entries, 4 * static_cast<std::size_t>(colorCount)) == 0;
}

// The first picture among users that would get other colours than target, or code None.
Refusal SharedTableConflict(const Packing& packing, const std::vector<int32_t>& users,
                            const Palette& target, int32_t colorCount) {
  for (const int32_t user : users) {
    const int32_t report = packing.reportOf[static_cast<std::size_t>(user)];
    const bool changes = report >= 0 && packing.Changes(static_cast<std::size_t>(report));
    const Palette& wants =
        changes ? packing.judgements[static_cast<std::size_t>(report)].palette
                : packing.catalog.pictures[static_cast<std::size_t>(user)].palette;
    if (SamePalette(wants, target, colorCount)) continue;
    return {.code = RefusalCode::TableShared,
            .otherPicture = packing.catalog.pictures[static_cast<std::size_t>(user)].index,
            .otherGiven = report >= 0};
  }
  return {};
}

}  // namespace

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
    Refusal problem =
        SharedTableConflict(packing, users, target, packing.Picture(changerReport).colorCount);
    if (problem.code == RefusalCode::None) {
      const PaletteSite& table = catalog.palettes[site];
      std::vector<uint8_t> stored = ReadRange(
          packing.file, table.offset,
          table.formatCode == kPaletteLinear16 ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes);
      problem = EncodePalette(target.entries, table.formatCode, stored.data());
      if (problem.code == RefusalCode::None) packing.file.Write(table.offset, stored);
    }
    for (const int32_t user : users) {
      const int32_t report = packing.reportOf[static_cast<std::size_t>(user)];
      if (report < 0 || !packing.Changes(static_cast<std::size_t>(report)) ||
          !packing.judgements[static_cast<std::size_t>(report)].paletteChanged) {
        continue;
      }
      if (problem.code == RefusalCode::None) {
        packing.reports[static_cast<std::size_t>(report)].paletteStored = true;
      } else {
        packing.Refuse(static_cast<std::size_t>(report), problem);
      }
    }
  }
}
