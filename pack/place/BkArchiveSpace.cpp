#include "pack/place/BkArchiveSpace.h"

#include <algorithm>
#include <iterator>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "extract/BkAfsLayout.h"
#include "pack/catalog/GameFileBytes.h"

BkArchiveSpace::BkArchiveSpace(ChangedGameFile& file) : file_(file) {
  const std::size_t entryCount = ReadLe16(ReadRange(file, kBkEntryCountField, 2).data());
  // The -1 equals no entry number, so this range is never skipped or erased as a package's own.
  ranges_.push_back({0, std::min<std::size_t>(file.Size(), BkEntryRecord(entryCount)), -1});
  const std::size_t tableEntries = std::min<std::size_t>(entryCount, kBkTableCapacity);
  const std::vector<uint8_t> table = ReadRange(file, kBkHeaderSize, kBkEntrySize * tableEntries);
  for (std::size_t k = 0; kBkEntrySize * (k + 1) <= table.size(); ++k) {
    const std::size_t offset = ReadLe32(table.data() + kBkEntrySize * k);
    const std::size_t size = ReadLe32(table.data() + kBkEntrySize * k + kBkEntrySizeField);
    // An entry of size 0, or one that starts past the end of the file, takes no bytes and so gets
    // no range.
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
  return ZeroEnd(site.end, next) - site.start;
}

void BkArchiveSpace::PutInPlace(const CatalogPackage& site, const std::vector<uint8_t>& image) {
  const std::size_t end = site.start + image.size();
  file_.Write(site.start, image);
  if (end < site.end) file_.Zero(end, site.end - end);
  SetEntry(site.entry, site.start, image.size());
  for (OwnedRange& range : ranges_) {
    if (range.entry == site.entry) range.end = end;
  }
  if (end > site.end) TakeZeroSpan(site.end, end);
  if (end < site.end) AddZeroSpan(end, site.end);
}

std::size_t BkArchiveSpace::Move(const CatalogPackage& site, const std::vector<uint8_t>& image) {
  Release(site.entry, site.start, site.end);
  std::erase_if(ranges_, [&](const OwnedRange& range) { return range.entry == site.entry; });
  const std::vector<std::pair<std::size_t, std::size_t>> gaps = Gaps();
  for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
    const std::size_t start = ZeroRunIn(gap->first, gap->second, image.size());
    if (start == SIZE_MAX) continue;
    file_.Write(start, image);
    SetEntry(site.entry, start, image.size());
    ranges_.push_back({start, start + image.size(), site.entry});
    TakeZeroSpan(start, start + image.size());
    return start;
  }
  return SIZE_MAX;
}

std::size_t BkArchiveSpace::LargestUnusedSpace() const {
  std::size_t largest = 0;
  for (const auto& [from, to] : Gaps()) largest = std::max(largest, LongestZeroRunIn(from, to));
  return largest;
}

namespace {

// Adds [start, end) to spans, merged with the spans it touches or overlaps.
void AddSpan(std::map<std::size_t, std::size_t>& spans, std::size_t start, std::size_t end) {
  if (start >= end) return;
  auto after = spans.lower_bound(start);
  if (after != spans.begin()) {
    const auto before = std::prev(after);
    if (before->second >= start) {
      start = before->first;
      end = std::max(end, before->second);
      spans.erase(before);
    }
  }
  for (after = spans.lower_bound(start); after != spans.end() && after->first <= end;) {
    end = std::max(end, after->second);
    after = spans.erase(after);
  }
  spans[start] = end;
}

// The span of spans that holds at, or spans.end().
std::map<std::size_t, std::size_t>::const_iterator SpanHolding(
    const std::map<std::size_t, std::size_t>& spans, std::size_t at) {
  auto span = spans.upper_bound(at);
  if (span == spans.begin()) return spans.end();
  --span;
  return span->second > at ? span : spans.end();
}

}  // namespace

// Bytes that no range takes any more and that are zero now: a run of its own, or part of the runs
// it touches, and known.
void BkArchiveSpace::AddZeroSpan(std::size_t start, std::size_t end) {
  AddSpan(zeroSpans_, start, end);
  AddSpan(readSpans_, start, end);
}

// Bytes that a range takes now: out of the runs they lay in.
void BkArchiveSpace::TakeZeroSpan(std::size_t start, std::size_t end) {
  auto span = zeroSpans_.lower_bound(start);
  if (span != zeroSpans_.begin() && std::prev(span)->second > start) --span;
  while (span != zeroSpans_.end() && span->first < end) {
    const auto [spanStart, spanEnd] = *span;
    span = zeroSpans_.erase(span);
    if (spanStart < start) zeroSpans_.emplace(spanStart, start);
    if (spanEnd > end) zeroSpans_.emplace(end, spanEnd);
  }
}

// Where the run of zero bytes from `from` on ends, at most at limit: the first byte that is not
// zero. Bytes outside the ranges are read once, the first time a question reaches them, and kept
// as known; a read that delivers less than it asked for ends the run there (and every later one
// at the bytes it could not read), and the source has recorded its failure for the pack to stop
// on.
std::size_t BkArchiveSpace::ZeroEnd(std::size_t from, std::size_t limit) const {
  constexpr std::size_t kBlock = 64 * 1024;
  limit = std::min<std::size_t>(limit, file_.Size());
  std::size_t at = from;
  std::vector<uint8_t> block;
  while (at < limit) {
    const auto zeros = SpanHolding(zeroSpans_, at);
    if (zeros != zeroSpans_.end()) {
      at = std::min(zeros->second, limit);
      continue;
    }
    if (SpanHolding(readSpans_, at) != readSpans_.end()) return at;  // known, and not zero
    const auto known = readSpans_.upper_bound(at);
    const std::size_t unknownEnd =
        known == readSpans_.end() ? limit : std::min(known->first, limit);
    while (at < unknownEnd) {
      block.resize(std::min(kBlock, unknownEnd - at));
      if (file_.ReadAt(at, block.data(), block.size()) < block.size()) {
        AddSpan(readSpans_, at, file_.Size());
        return at;
      }
      const auto nonZero =
          std::find_if(block.begin(), block.end(), [](uint8_t b) { return b != 0; });
      const std::size_t zerosEnd = at + static_cast<std::size_t>(nonZero - block.begin());
      AddSpan(zeroSpans_, at, zerosEnd);
      AddSpan(readSpans_, at, zerosEnd + (nonZero != block.end() ? 1 : 0));
      if (nonZero != block.end()) return zerosEnd;
      at = zerosEnd;
    }
  }
  return std::max(from, limit);
}

// The lowest start on a package boundary of size zero bytes inside the stretch [from, to), or
// SIZE_MAX.
std::size_t BkArchiveSpace::ZeroRunIn(std::size_t from, std::size_t to, std::size_t size) const {
  std::size_t start = BkPackageBoundary(from);
  while (start + size <= to) {
    const std::size_t blocked = ZeroEnd(start, start + size);
    if (blocked == start + size) return start;
    start = BkPackageBoundary(blocked + 1);
  }
  return SIZE_MAX;
}

// The longest run of zero bytes inside the stretch [from, to) that starts on a package boundary.
std::size_t BkArchiveSpace::LongestZeroRunIn(std::size_t from, std::size_t to) const {
  std::size_t longest = 0;
  for (std::size_t start = BkPackageBoundary(from); start < to;) {
    const std::size_t blocked = ZeroEnd(start, to);
    longest = std::max(longest, blocked - start);
    start = BkPackageBoundary(blocked + 1);
  }
  return longest;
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
    // Ranges may overlap or nest, so the end must not move back. After 0 to 4096, a range 1000 to
    // 2000 leaves reached at 4096; otherwise 2000 to 4096 would pass for free.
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
    if (keepStart > at) {
      file_.Zero(at, keepStart - at);
      AddZeroSpan(at, keepStart);
    }
    at = std::max(at, keepEnd);
  }
  if (at < end) {
    file_.Zero(at, end - at);
    AddZeroSpan(at, end);
  }
}

void BkArchiveSpace::SetEntry(int32_t entry, std::size_t offset, std::size_t size) {
  uint8_t record[kBkEntrySize];
  WriteLe32(record, static_cast<uint32_t>(offset));
  WriteLe32(record + kBkEntrySizeField, static_cast<uint32_t>(size));
  file_.Write(BkEntryRecord(static_cast<std::size_t>(entry)), record);
}
