/*
 * Puts each rebuilt package back into the archive held in memory, which keeps its length
 * throughout. Two passes over the rebuilds share one list of the byte ranges in use. The first
 * builds every package's new bytes and writes those that fit where they are; the second moves the
 * rest. Going first, the packages that stay settle what they take before free space is searched.
 * Both passes update the entry table and the range list together, so each later placement sees the
 * earlier ones.
 */
#include "pack/PlaceBkPackages.h"

#include <algorithm>
#include <cstdio>

#include "core/Bytes.h"
#include "core/ConverterState.h"

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kTableCapacity = (kTocBufferSize - kHeaderSize) / kEntrySize;  // 511
constexpr std::size_t kAlignment = 2048;

// Half-open: end is the first byte after the range, so ranges that merely touch do not overlap.
struct OwnedRange {
  std::size_t start;
  std::size_t end;
  int32_t entry;  // -1 for the header and its table
};

// The bytes that the header, its table and every entry the converter reads take.
std::vector<OwnedRange> OwnedRanges(const std::vector<uint8_t>& file) {
  // The file must hold at least the six bytes read up to here; only the table records are checked
  // against its size.
  const std::size_t entryCount = ReadLe16(file.data() + 4);
  std::vector<OwnedRange> ranges{
      {0, std::min(file.size(), kHeaderSize + kEntrySize * entryCount), -1}};
  // The header's own range covers the full stated table, but only records within the table
  // capacity are read as entries.
  const std::size_t tableEntries = std::min(entryCount, kTableCapacity);
  for (std::size_t k = 0; k < tableEntries && kHeaderSize + kEntrySize * (k + 1) <= file.size();
       ++k) {
    const std::size_t offset = ReadLe32(file.data() + kHeaderSize + kEntrySize * k);
    const std::size_t size = ReadLe32(file.data() + kHeaderSize + kEntrySize * k + 4);
    // An entry that is empty or starts past the end of the file takes no bytes. One that runs over
    // the end is cut there: offset 0x4800 and size 0x1000 in a file of 0x5000 bytes give [0x4800,
    // 0x5000).
    if (offset < file.size() && size > 0) {
      ranges.push_back({offset, std::min(file.size(), offset + size), static_cast<int32_t>(k)});
    }
  }
  return ranges;
}

bool Overlaps(const OwnedRange& range, std::size_t start, std::size_t end) {
  return range.start < end && start < range.end;
}

// Both numbers are stored as four bytes, lowest first: offset 0x12800 becomes 00 28 01 00. Entry 3
// has its record at 8 + 8 x 3 = 32.
void SetEntry(std::vector<uint8_t>& file, int32_t entry, std::size_t offset, std::size_t size) {
  uint8_t* record = file.data() + kHeaderSize + kEntrySize * static_cast<std::size_t>(entry);
  for (int b = 0; b < 4; ++b) {
    record[b] = static_cast<uint8_t>(offset >> (8 * b));
    record[4 + b] = static_cast<uint8_t>(size >> (8 * b));
  }
}

// Sets [start, end) to zero wherever no range of another entry lies.
void Release(std::vector<uint8_t>& file, const std::vector<OwnedRange>& ranges, int32_t entry,
             std::size_t start, std::size_t end) {
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  for (const OwnedRange& range : ranges) {
    // Ranges are clipped to the released span. Releasing [0x1000, 0x3000) while another entry has
    // [0x2000, 0x4000) keeps [0x2000, 0x3000) and clears only [0x1000, 0x2000). The header, entry
    // -1, is kept in the same way.
    if (range.entry != entry && Overlaps(range, start, end)) {
      kept.emplace_back(std::max(range.start, start), std::min(range.end, end));
    }
  }
  std::sort(kept.begin(), kept.end());
  std::size_t at = start;
  for (const auto& [keepStart, keepEnd] : kept) {
    if (keepStart > at) {
      std::fill(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(keepStart),
                0);
    }
    // The maximum matters when one kept range lies inside another: the shorter one must not pull
    // the position back into bytes already passed.
    at = std::max(at, keepEnd);
  }
  if (at < end) {
    std::fill(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(end), 0);
  }
}

// The lowest 2048-aligned start of size zero bytes inside [from, to), or SIZE_MAX.
std::size_t ZeroRunIn(const std::vector<uint8_t>& file, std::size_t from, std::size_t to,
                      std::size_t size) {
  // Rounds up to a boundary: 0x1001 becomes 0x1800, while 0x1800 stays.
  std::size_t start = (from + kAlignment - 1) / kAlignment * kAlignment;
  while (start + size <= to) {
    const std::size_t blocked = FirstNonZero(file, start, start + size);
    if (blocked == start + size) return start;
    // Goes on at the first boundary after the byte in the way, since any earlier start would still
    // include it. The + 1 ensures progress when that byte is itself on a boundary: 0x1800 leads to
    // 0x2000.
    start = (blocked + 1 + kAlignment - 1) / kAlignment * kAlignment;
  }
  return SIZE_MAX;
}

// Unused space for size bytes: in the last gap between the taken ranges that has room, as low in
// that gap as it goes. SIZE_MAX when there is none.
std::size_t FindUnusedSpace(const std::vector<uint8_t>& file, std::vector<OwnedRange> ranges,
                            std::size_t size) {
  // Works on its own copy of the ranges, so sorting leaves the caller's order alone.
  std::sort(ranges.begin(), ranges.end(),
            [](const OwnedRange& a, const OwnedRange& b) { return a.start < b.start; });
  std::vector<std::pair<std::size_t, std::size_t>> gaps;
  std::size_t reached = 0;
  for (const OwnedRange& range : ranges) {
    if (range.start > reached) gaps.emplace_back(reached, range.start);
    // Ranges may overlap or nest, so the furthest end so far is kept, not the end of the latest
    // range.
    reached = std::max(reached, range.end);
  }
  if (reached < file.size()) gaps.emplace_back(reached, file.size());
  // A gap is only space that no listed entry takes; it may still hold other data, which is why
  // ZeroRunIn also demands zero bytes.
  for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
    const std::size_t start = ZeroRunIn(file, gap->first, gap->second, size);
    if (start != SIZE_MAX) return start;
  }
  return SIZE_MAX;
}

std::string Hex(std::size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

}  // namespace

void PlaceBkPackages(std::vector<uint8_t>& file, const GameCatalog& catalog,
                     std::vector<BkRebuild>& rebuilds) {
  std::vector<OwnedRange> ranges = OwnedRanges(file);
  // These three lists run parallel to rebuilds and carry the first pass's findings to the second.
  // The images must be complete before anything moves, because Release clears the bytes they are
  // copied from.
  std::vector<std::vector<uint8_t>> images(rebuilds.size());
  std::vector<std::size_t> rooms(rebuilds.size(), 0);
  std::vector<bool> sharedPlace(rebuilds.size(), false);

  // First every package that fits where it is, then the ones that must move.
  for (std::size_t r = 0; r < rebuilds.size(); ++r) {
    BkRebuild& rebuild = rebuilds[r];
    const PackageSite& site = catalog.packages[static_cast<std::size_t>(rebuild.package)];
    // The image keeps the old bytes only up to dataStart, so a directory reaching beyond that
    // would be cut off by the new chunks.
    if (site.dataStart < site.headEnd) {
      rebuild.problem = "its chunks overlap its chunk directory";
      continue;
    }
    std::vector<uint8_t>& image = images[r];
    image.assign(file.begin() + static_cast<long>(site.start),
                 file.begin() + static_cast<long>(site.dataStart));
    image.insert(image.end(), rebuild.data.bytes.begin(), rebuild.data.bytes.end());
    image.insert(image.end(), file.begin() + static_cast<long>(site.dataEnd),
                 file.begin() + static_cast<long>(site.end));
    // The directory's position is given from site.base, while the image begins at site.start.
    WriteChunkOffsets(image.data() + (site.base - site.start), rebuild.data.offsets);
    rebuild.newSize = image.size();
    if (image.size() > kRawBufferSize) {
      rebuild.problem =
          "its new package, " + std::to_string(image.size()) +
          " bytes, is larger than the 579584 bytes that the converter reads for one entry";
      continue;
    }

    // Looks for another entry on this package's bytes, and for the nearest one starting at or
    // after its end. The package may grow up to that entry, or up to the first nonzero byte before
    // it.
    bool shared = false;
    std::size_t next = file.size();
    for (const OwnedRange& range : ranges) {
      if (range.entry == site.entry) continue;
      shared = shared || Overlaps(range, site.start, site.end);
      if (range.start >= site.end) next = std::min(next, range.start);
    }
    const std::size_t room = FirstNonZero(file, site.end, next);
    rooms[r] = room - site.start;
    sharedPlace[r] = shared;
    // Leaving both problem and placement empty is what marks the package for the second pass.
    if (shared || site.start + image.size() > room) continue;

    std::copy(image.begin(), image.end(), file.begin() + static_cast<long>(site.start));
    if (site.start + image.size() < site.end) {
      std::fill(file.begin() + static_cast<long>(site.start + image.size()),
                file.begin() + static_cast<long>(site.end), 0);
    }
    SetEntry(file, site.entry, site.start, image.size());
    // The range must follow the new size, or the second pass would take a grown package's added
    // bytes for a gap, or miss the space a shorter one gave up.
    for (OwnedRange& range : ranges) {
      if (range.entry == site.entry) range.end = site.start + image.size();
    }
    rebuild.placement = "written in place";
  }

  for (std::size_t r = 0; r < rebuilds.size(); ++r) {
    BkRebuild& rebuild = rebuilds[r];
    if (!rebuild.problem.empty() || !rebuild.placement.empty()) continue;
    const PackageSite& site = catalog.packages[static_cast<std::size_t>(rebuild.package)];
    // The old place is cleared and its range dropped before the search, so those bytes count as
    // unused space for this package and for later ones.
    Release(file, ranges, site.entry, site.start, site.end);
    std::erase_if(ranges, [&](const OwnedRange& range) { return range.entry == site.entry; });
    const std::vector<uint8_t>& image = images[r];
    const std::size_t start = FindUnusedSpace(file, ranges, image.size());
    if (start == SIZE_MAX) {
      rebuild.problem = "its new package, " + std::to_string(image.size()) +
                        " bytes, does not fit before the next entry (room for " +
                        std::to_string(rooms[r]) +
                        " bytes), and the archive has no unused space that large";
      continue;
    }
    std::copy(image.begin(), image.end(), file.begin() + static_cast<long>(start));
    SetEntry(file, site.entry, start, image.size());
    // Without this range the next move could land on zero bytes that belong to this package.
    ranges.push_back({start, start + image.size(), site.entry});
    rebuild.placement = "moved to offset " + Hex(start) +
                        (sharedPlace[r] ? " (another entry shares its old place)"
                                        : " (it does not fit before the next entry)");
  }
}
