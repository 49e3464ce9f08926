// The parts of cli/CliSystem.h that are the same on every system, built on its calls: the words of
// a failure, the game file read a range at a time, a whole file read, and what the systems'
// writers share (the temporary-name scheme, WriteWholeFile's blocks).
#include "cli/CliSystem.h"

#include <algorithm>
#include <string>

#include "cli/CliSystemParts.h"
#include "core/Words.h"

std::string CliErrorText(CliError error) {
  if (error.system != 0) return SystemCodeText(error.system);
  switch (error.reason) {
    case CliReason::None: return {};
    case CliReason::NotARegularFile: return Words("it is not a regular file");
    case CliReason::TooLarge: return Words("it is too large");
    case CliReason::ReadCutShort: return Words("it ended or failed while it was read");
    case CliReason::NothingWritten: return Words("nothing more could be written");
    case CliReason::IsAFolder: return Words("it is a folder");
    case CliReason::BytesUnreadable:
      // The one reader of a game file that fails is FileRanges, whose failure is ReadCutShort.
      return Words("its bytes could not be read: {1}",
                   CliErrorText(OwnFailure(CliReason::ReadCutShort)));
  }
  return {};
}

FileRanges::~FileRanges() { CloseOpenFile(file_); }

// A start at or past the end gives 0 and is no failure; only a shortfall inside the size sets
// failed_, which no later good read clears. With size_ 10, offset 8 and count 5, wanted is 2, and
// delivering 2 counts as complete.
std::size_t FileRanges::ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const {
  if (offset >= size_) return 0;
  // The check above keeps size_ - offset from wrapping below zero.
  const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset));
  std::size_t done = 0;
  while (done < wanted) {
    const std::size_t part = ReadFileAt(file_, offset + done, destination + done, wanted - done);
    if (part == 0) break;
    done += part;
  }
  if (done < wanted) failed_ = true;
  return done;
}

CliError OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file) {
  SystemFile opened = kNoFile;
  const CliError error = OpenFileForReading(path, opened);
  if (error.Failed()) return error;
  const int64_t size = SizeOfOpenFile(opened);
  if (size < 0) {
    // No FileRanges owns the handle yet, so it must be closed here.
    CloseOpenFile(opened);
    return OwnFailure(CliReason::NotARegularFile);
  }
  // From here the destructor closes the handle. The constructor is private, which rules out
  // std::make_unique.
  file.reset(new FileRanges(opened, static_cast<std::size_t>(size)));
  return {};
}

CliError ReadWholeFile(const std::string& path, std::size_t largest, std::vector<uint8_t>& bytes) {
  std::unique_ptr<FileRanges> file;
  const CliError error = OpenFileRanges(path, file);
  if (error.Failed()) return error;
  // Tested before the resize, so a file over the limit costs no memory.
  if (file->Size() > largest) return OwnFailure(CliReason::TooLarge);
  bytes.resize(file->Size());
  if (file->ReadAt(0, bytes.data(), bytes.size()) < bytes.size()) {
    return OwnFailure(CliReason::ReadCutShort);
  }
  return {};
}

// For "out/a.png" with nameStart 4, process 12 and attempt 0 the result is "out/.a.png.12-0".
std::string TemporaryName(const std::string& finalPath, std::size_t nameStart, uint64_t process,
                          int attempt) {
  std::string name(finalPath, 0, nameStart);
  name += '.';
  name.append(finalPath, nameStart);
  name += '.';
  name += std::to_string(process);
  name += '-';
  name += std::to_string(attempt);
  return name;
}

std::optional<uint64_t> ProcessOfTemporary(const std::string& name) {
  // From the end: "-N", then ".PID", then a NAME of at least one character after the dot.
  const auto digitsBefore = [&](std::size_t end) {
    std::size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    return start;
  };
  if (name.size() < 6 || name[0] != '.') return std::nullopt;
  const std::size_t attempt = digitsBefore(name.size());
  if (attempt == name.size() || attempt < 1 || name[attempt - 1] != '-') return std::nullopt;
  const std::size_t process = digitsBefore(attempt - 1);
  if (process == attempt - 1 || process < 3 || name[process - 1] != '.') return std::nullopt;
  if (attempt - 1 - process > 19) return std::nullopt;
  return std::stoull(name.substr(process, attempt - 1 - process));
}

namespace {

// Whether a and b, both absolute, are one name in any case in one folder: the folder known by the
// system's identity, or by this rule a level up.
bool OneNameInOneFolder(const std::string& a, const std::string& b) {
  const std::size_t aStart = LastNameStart(a);
  const std::size_t bStart = LastNameStart(b);
  const std::string aName = a.substr(aStart);
  const std::string bName = b.substr(bStart);
  const auto isName = [](const std::string& name) {
    return !name.empty() && name != "." && name != "..";
  };
  if (!isName(aName) || !isName(bName) || !NamesEqualInAnyCase(aName, bName)) return false;
  const std::string aFolder = AbsolutePath(a.substr(0, aStart));
  const std::string bFolder = AbsolutePath(b.substr(0, bStart));
  return aFolder == bFolder || IsOneFileById(aFolder, bFolder) ||
         OneNameInOneFolder(aFolder, bFolder);
}

}  // namespace

bool AreSameFile(const std::string& a, const std::string& b) {
  return IsOneFileById(a, b) || OneNameInOneFolder(AbsolutePath(a), AbsolutePath(b));
}

int RemoveAbandonedTemporaries(const std::string& directory) {
  std::set<std::string> names;
  if (RegularFilesIn(directory.empty() ? "." : directory, names).Failed()) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    const std::optional<uint64_t> process = ProcessOfTemporary(name);
    if (process && ProcessIsGone(*process) && RemoveUnlessWritten(JoinPath(directory, name))) {
      ++removed;
    }
  }
  return removed;
}

CliError ForEachBlock(const GameFileSource& bytes,
                      const std::function<CliError(std::span<const uint8_t>)>& write) {
  constexpr uint64_t kBlock = 1 << 20;
  std::vector<uint8_t> block;
  // The step adds the size of the block just written: 2,500,000 bytes go out as 1,048,576,
  // 1,048,576 and 402,848. An empty source never calls write.
  for (uint64_t at = 0; at < bytes.Size(); at += block.size()) {
    block.resize(static_cast<std::size_t>(std::min(kBlock, bytes.Size() - at)));
    // A short block is dropped whole, so write never sees the stale bytes at its end.
    if (bytes.ReadAt(at, block.data(), block.size()) < block.size()) {
      return OwnFailure(CliReason::BytesUnreadable);
    }
    const CliError error = write(block);
    if (error.Failed()) return error;
  }
  return {};
}
