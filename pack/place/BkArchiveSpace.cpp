#include "pack/place/BkArchiveSpace.h"

#include <algorithm>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "extract/BkAfsLayout.h"
#include "pack/catalog/GameFileBytes.h"

namespace {

// The lowest start on a package boundary of size zero bytes inside [from, to), or SIZE_MAX.
std::size_t ZeroRunIn(const GameFileSource& file, std::size_t from, std::size_t to,
                      std::size_t size) {
  std::size_t start = BkPackageBoundary(from);
  while (start + size <= to) {
    const std::size_t blocked = FirstNonZero(file, start, start + size);
    if (blocked == start + size) return start;
    start = BkPackageBoundary(blocked + 1);
  }
  return SIZE_MAX;
}

// The longest run of zero bytes inside [from, to) that starts on a package boundary.
std::size_t LongestZeroRunIn(const GameFileSource& file, std::size_t from, std::size_t to) {
  std::size_t longest = 0;
  for (std::size_t start = BkPackageBoundary(from); start < to;) {
    const std::size_t blocked = FirstNonZero(file, start, to);
    longest = std::max(longest, blocked - start);
    start = BkPackageBoundary(blocked + 1);
  }
  return longest;
}

}  // namespace

BkArchiveSpace::BkArchiveSpace(ChangedGameFile& file) : file_(file) {
  const std::size_t entryCount = ReadLe16(ReadRange(file, kBkEntryCountField, 2).data());
  ranges_.push_back({0, std::min<std::size_t>(file.Size(), BkEntryRecord(entryCount)), -1});
  const std::size_t tableEntries = std::min<std::size_t>(entryCount, kBkTableCapacity);
  const std::vector<uint8_t> table = ReadRange(file, kBkHeaderSize, kBkEntrySize * tableEntries);
  for (std::size_t k = 0; kBkEntrySize * (k + 1) <= table.size(); ++k) {
    const std::size_t offset = ReadLe32(table.data() + kBkEntrySize * k);
    const std::size_t size = ReadLe32(table.data() + kBkEntrySize * k + kBkEntrySizeField);
    if (offset < file.Size() && size > 0) {
      ranges_.push_back({offset, std::min(file.Size(), offset + size), static_cast<int32_t>(k)});
    }
  }
}

std::size_t BkArchiveSpace::RoomInPlace(const CatalogPackage& site) const {
  std::size_t next = file_.Size();
  for (const OwnedRange& range : ranges_) {
    if (range.entry == site.entry) continue;
    if (range.start < site.end && site.start < range.end) return 0;
    if (range.start >= site.end) next = std::min(next, range.start);
  }
  return FirstNonZero(file_, site.end, next) - site.start;
}

void BkArchiveSpace::PutInPlace(const CatalogPackage& site, const std::vector<uint8_t>& image) {
  file_.Write(site.start, image);
  if (site.start + image.size() < site.end) {
    file_.Zero(site.start + image.size(), site.end - site.start - image.size());
  }
  SetEntry(site.entry, site.start, image.size());
  for (OwnedRange& range : ranges_) {
    if (range.entry == site.entry) range.end = site.start + image.size();
  }
}

std::size_t BkArchiveSpace::Move(const CatalogPackage& site, const std::vector<uint8_t>& image) {
  Release(site.entry, site.start, site.end);
  std::erase_if(ranges_, [&](const OwnedRange& range) { return range.entry == site.entry; });
  const std::vector<std::pair<std::size_t, std::size_t>> gaps = Gaps();
  for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
    const std::size_t start = ZeroRunIn(file_, gap->first, gap->second, image.size());
    if (start == SIZE_MAX) continue;
    file_.Write(start, image);
    SetEntry(site.entry, start, image.size());
    ranges_.push_back({start, start + image.size(), site.entry});
    return start;
  }
  return SIZE_MAX;
}

std::size_t BkArchiveSpace::LargestUnusedSpace() const {
  std::size_t largest = 0;
  for (const auto& [from, to] : Gaps())
    largest = std::max(largest, LongestZeroRunIn(file_, from, to));
  return largest;
}

// The stretches of the file between the taken ranges, in file order.
std::vector<std::pair<std::size_t, std::size_t>> BkArchiveSpace::Gaps() const {
  std::vector<OwnedRange> ranges = ranges_;
  std::sort(ranges.begin(), ranges.end(),
            [](const OwnedRange& a, const OwnedRange& b) { return a.start < b.start; });
  std::vector<std::pair<std::size_t, std::size_t>> gaps;
  std::size_t reached = 0;
  for (const OwnedRange& range : ranges) {
    if (range.start > reached) gaps.emplace_back(reached, range.start);
    reached = std::max(reached, range.end);
  }
  if (reached < file_.Size()) gaps.emplace_back(reached, file_.Size());
  return gaps;
}

// Sets [start, end) to zero wherever no range of another entry lies.
void BkArchiveSpace::Release(int32_t entry, std::size_t start, std::size_t end) {
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  for (const OwnedRange& range : ranges_) {
    if (range.entry != entry && range.start < end && start < range.end) {
      kept.emplace_back(std::max(range.start, start), std::min(range.end, end));
    }
  }
  std::sort(kept.begin(), kept.end());
  std::size_t at = start;
  for (const auto& [keepStart, keepEnd] : kept) {
    if (keepStart > at) file_.Zero(at, keepStart - at);
    at = std::max(at, keepEnd);
  }
  if (at < end) file_.Zero(at, end - at);
}

void BkArchiveSpace::SetEntry(int32_t entry, std::size_t offset, std::size_t size) {
  uint8_t record[kBkEntrySize];
  WriteLe32(record, static_cast<uint32_t>(offset));
  WriteLe32(record + kBkEntrySizeField, static_cast<uint32_t>(size));
  file_.Write(BkEntryRecord(static_cast<std::size_t>(entry)), record);
}
