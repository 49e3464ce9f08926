#include "pack/store/StorePalettes.h"

#include <cstring>

#include "decode/DecodePalette.h"
#include "pack/catalog/GameFileBytes.h"
#include "pack/store/EncodePalette.h"

namespace {

bool SamePalette(const Palette& a, const Palette& b, int32_t colorCount) {
  return std::memcmp(a.entries, b.entries, 4 * static_cast<std::size_t>(colorCount)) == 0;
}

// The pictures that show one colour table, and what each wants of it.
class TableUsers {
 public:
  TableUsers(const Packing& packing, int32_t site) : packing_(packing) {
    const GameCatalog& catalog = packing.catalog;
    for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
      if (catalog.pictures[p].paletteSite != site) continue;
      users_.push_back(static_cast<int32_t>(p));
      const int32_t report = packing.reportOf[p];
      if (report >= 0 && ChangesTable(report)) {
        changers_.push_back(report);
        tableReplaces_ = tableReplaces_ || packing.judgements[Index(report)].tableReplaces;
      }
    }
  }

  const std::vector<int32_t>& Users() const { return users_; }
  const std::vector<int32_t>& Changers() const { return changers_; }  // their reports

  // The colours that picture user (an index in the catalog) is to show.
  const Palette& Wants(int32_t user) const {
    const int32_t report = packing_.reportOf[Index(user)];
    if (report >= 0 && packing_.IsRebuilt(Index(report))) {
      return packing_.judgements[Index(report)].palette;
    }
    return packing_.catalog.pictures[Index(user)].palette;
  }

  // The first picture but the one of report that wants other colours than it does, or code None.
  // With --palette, the pictures not given take the new colours with the table.
  Refusal DisagreesWith(int32_t report, int32_t colorCount) const {
    const Palette& wanted = packing_.judgements[Index(report)].palette;
    for (const int32_t user : users_) {
      const int32_t userReport = packing_.reportOf[Index(user)];
      if (userReport == report || (userReport < 0 && tableReplaces_)) continue;
      if (SamePalette(Wants(user), wanted, colorCount)) continue;
      return {.code = RefusalCode::TableShared,
              .otherPicture = packing_.catalog.pictures[Index(user)].index,
              .otherGiven = userReport >= 0};
    }
    return {};
  }

 private:
  static std::size_t Index(int32_t value) { return static_cast<std::size_t>(value); }
  // Whether the picture of report is rebuilt with a palette of its own.
  bool ChangesTable(int32_t report) const {
    return packing_.IsRebuilt(Index(report)) && packing_.judgements[Index(report)].paletteChanged;
  }

  const Packing& packing_;
  std::vector<int32_t> users_;     // indexes in the catalog
  std::vector<int32_t> changers_;  // reports whose palette changes the table
  bool tableReplaces_ = false;
};

}  // namespace

void StorePalettes(Packing& packing) {
  const GameCatalog& catalog = packing.catalog;
  for (std::size_t site = 0; site < catalog.palettes.size(); ++site) {
    const TableUsers table(packing, static_cast<int32_t>(site));
    if (table.Changers().empty()) continue;
    const std::size_t first = static_cast<std::size_t>(table.Changers().front());
    const int32_t colorCount = packing.Picture(first).colorCount;
    bool agreed = true;
    for (const int32_t report : table.Changers()) {
      const Refusal disagreement = table.DisagreesWith(report, colorCount);
      if (disagreement.code == RefusalCode::None) continue;
      packing.Refuse(static_cast<std::size_t>(report), disagreement);
      agreed = false;
    }
    // Where one disagrees, all do (each wants its own colours): the table stays as it is.
    if (!agreed) continue;
    const Palette& target = packing.judgements[first].palette;
    const PaletteSite& place = catalog.palettes[site];
    std::vector<uint8_t> stored =
        ReadRange(packing.file, place.offset, PaletteSourceBytes(place.formatCode));
    const Refusal problem = EncodePalette(target.entries, place.formatCode, stored.data());
    if (problem.code != RefusalCode::None) {
      for (const int32_t report : table.Changers()) {
        packing.Refuse(static_cast<std::size_t>(report), problem);
      }
      continue;
    }
    packing.file.Write(place.offset, stored);
    packing.storedPalettes[static_cast<int32_t>(site)] = target;
    for (const int32_t report : table.Changers()) {
      PictureReport& rebuilt = packing.reports[static_cast<std::size_t>(report)];
      rebuilt.paletteStored = true;
      for (const int32_t other : table.Users()) {
        if (other != rebuilt.picture) {
          rebuilt.paletteSharers.push_back(catalog.pictures[static_cast<std::size_t>(other)].index);
        }
      }
    }
  }
}
