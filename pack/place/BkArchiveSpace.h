#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"

// The room of a BK.AFS archive, for rebuilt packages: where each may go, and putting it there. The
// archive's other bytes already hold every other change. The bytes outside every entry are read
// the first time a question of room reaches them, and what they hold is kept as packages are put
// and moved: however many packages ask for room, the archive is read through at most once.
class BkArchiveSpace {
 public:
  explicit BkArchiveSpace(ChangedGameFile& file);

  // How many bytes, from its start, the package may take where it lies: up to the next entry, over
  // zero bytes. 0 when another entry shares its bytes: such a package is always moved.
  std::size_t RoomInPlace(const CatalogPackage& site) const;

  // Writes image where the package lies (image.size() <= RoomInPlace), sets its entry's size and
  // sets to 0 the bytes it no longer takes.
  void PutInPlace(const CatalogPackage& site, const std::vector<uint8_t>& image);

  // Moves the package into unused space: zero bytes that no entry takes, from a 2048-byte boundary,
  // between entries as well as after the last, in the last stretch between entries that has room
  // and as low in it as it goes. Its entry's offset and size are updated and its old place set to 0
  // wherever no other entry takes it. Returns the new offset, or SIZE_MAX when no unused space is
  // that large (its old place is released all the same).
  std::size_t Move(const CatalogPackage& site, const std::vector<uint8_t>& image);

  // The most bytes that one package could be moved into now.
  std::size_t LargestUnusedSpace() const;

 private:
  struct OwnedRange {
    std::size_t start;
    std::size_t end;
    int32_t entry;  // -1 for the header and its table
  };
  std::vector<std::pair<std::size_t, std::size_t>> Gaps() const;
  std::size_t ZeroEnd(std::size_t from, std::size_t limit) const;
  void AddZeroSpan(std::size_t start, std::size_t end);
  void TakeZeroSpan(std::size_t start, std::size_t end);
  std::size_t ZeroRunIn(std::size_t from, std::size_t to, std::size_t size) const;
  std::size_t LongestZeroRunIn(std::size_t from, std::size_t to) const;
  void Release(int32_t entry, std::size_t start, std::size_t end);
  void SetEntry(int32_t entry, std::size_t offset, std::size_t size);

  ChangedGameFile& file_;
  std::vector<OwnedRange> ranges_;  // the bytes that the header, its table and every entry take
  // What is known of the bytes that no range takes, start to end: the runs of zeros among them,
  // and every stretch that was read (or is known) at all.
  mutable std::map<std::size_t, std::size_t> zeroSpans_;
  mutable std::map<std::size_t, std::size_t> readSpans_;
};
