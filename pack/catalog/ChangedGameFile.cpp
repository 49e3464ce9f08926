/*
 * Keeps edits to a file as a sorted map of byte runs laid over an original that is only read.
 * Write merges each new run with those it meets, so the runs stay apart; ReadAt and Changed rely
 * on that to find the right runs by offset. Changes hands the merged runs out, and ApplyChanges
 * puts such a list over a copy in memory.
 */
#include "pack/catalog/ChangedGameFile.h"

#include <algorithm>
#include <cassert>

ChangedGameFile::ChangedGameFile(const GameFileSource& original, std::vector<FileChange> changes)
    : original_(original) {
  for (const FileChange& change : changes) Write(change.offset, change.bytes);
}

std::size_t ChangedGameFile::ReadAt(uint64_t offset, uint8_t* destination,
                                    std::size_t count) const {
  const std::size_t delivered = original_.ReadAt(offset, destination, count);
  // Changes are laid only over bytes the original delivered, so a short read stays short.
  const auto end = static_cast<std::size_t>(offset + delivered);
  // The first change that could reach offset is the last one that starts at or before it.
  auto change = changes_.upper_bound(static_cast<std::size_t>(offset));
  // The run before may start below offset and still reach into the range; if it ends earlier, the
  // empty overlap is passed over in the loop.
  if (change != changes_.begin()) --change;
  for (; change != changes_.end() && change->first < end; ++change) {
    const std::size_t from = std::max(static_cast<std::size_t>(offset), change->first);
    const std::size_t to = std::min(end, change->first + change->second.size());
    if (from >= to) continue;
    std::copy(change->second.begin() + static_cast<long>(from - change->first),
              change->second.begin() + static_cast<long>(to - change->first),
              destination + (from - offset));
  }
  return delivered;
}

void ChangedGameFile::Write(std::size_t offset, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  assert(offset <= Size() && bytes.size() <= Size() - offset);
  std::size_t start = offset;
  std::size_t end = offset + bytes.size();
  // Every change that overlaps or touches [offset, end) is merged into one.
  auto first = changes_.upper_bound(offset);
  // With >= a run that ends exactly at offset is joined too, which keeps touching runs from
  // staying separate.
  if (first != changes_.begin() &&
      std::prev(first)->first + std::prev(first)->second.size() >= offset) {
    --first;
  }
  auto last = first;
  // end grows as runs are taken in. With runs [10, 14) and [20, 24), writing [12, 20) takes both
  // and gives one run [10, 24).
  while (last != changes_.end() && last->first <= end) {
    start = std::min(start, last->first);
    end = std::max(end, last->first + last->second.size());
    ++last;
  }
  std::vector<uint8_t> merged(end - start);
  for (auto change = first; change != last; ++change) {
    std::copy(change->second.begin(), change->second.end(),
              merged.begin() + static_cast<long>(change->first - start));
  }
  // Copied after the old runs so that the newest bytes win where they overlap.
  std::copy(bytes.begin(), bytes.end(), merged.begin() + static_cast<long>(offset - start));
  // The old runs must go first: emplace does nothing when the key exists, and start may be the key
  // of the first run.
  changes_.erase(first, last);
  changes_.emplace(start, std::move(merged));
}

bool ChangedGameFile::Changed(std::size_t offset, std::size_t count) const {
  // Runs do not overlap, so the last one starting before the range's end also reaches furthest,
  // and testing it alone is enough.
  auto change = changes_.lower_bound(offset + count);
  if (change == changes_.begin()) return false;
  --change;  // the last change that starts before the end of the range
  return count > 0 && change->first + change->second.size() > offset;
}

void ChangedGameFile::Zero(std::size_t offset, std::size_t count) {
  Write(offset, std::vector<uint8_t>(count, 0));
}

std::vector<FileChange> ChangedGameFile::Changes() const {
  std::vector<FileChange> changes;
  for (const auto& [offset, bytes] : changes_) changes.push_back({offset, bytes});
  return changes;
}

// Later changes win where they overlap. Each must lie inside the file, since the copy is never
// enlarged.
std::vector<uint8_t> ApplyChanges(std::span<const uint8_t> file,
                                  const std::vector<FileChange>& changes) {
  std::vector<uint8_t> changed(file.begin(), file.end());
  for (const FileChange& change : changes) {
    std::copy(change.bytes.begin(), change.bytes.end(),
              changed.begin() + static_cast<long>(change.offset));
  }
  return changed;
}
