// The parts of WholeFile that are the same on every system: reading goes through FileRanges, and
// each system's WriteWholeFile (WholeFilePosix.cpp, WholeFileWin32.cpp) takes its blocks from
// ForEachBlock.
#include "cli/WholeFile.h"

#include <algorithm>
#include <memory>

#include "cli/FileRanges.h"

std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes) {
  std::unique_ptr<FileRanges> file;
  const std::string problem = OpenFileRanges(path, file);
  if (!problem.empty()) return problem;
  if (file->Size() > largest) return "it is too large";
  bytes.resize(file->Size());
  if (file->ReadAt(0, bytes.data(), bytes.size()) < bytes.size()) {
    return "it ended or failed while it was read";
  }
  return {};
}

std::string ForEachBlock(const GameFileSource& bytes,
                         const std::function<std::string(std::span<const uint8_t>)>& write) {
  constexpr uint64_t kBlock = 1 << 20;
  std::vector<uint8_t> block;
  for (uint64_t at = 0; at < bytes.Size(); at += block.size()) {
    block.resize(static_cast<std::size_t>(std::min(kBlock, bytes.Size() - at)));
    if (bytes.ReadAt(at, block.data(), block.size()) < block.size()) {
      return "its bytes could not be read: it ended or failed while it was read";
    }
    const std::string problem = write(block);
    if (!problem.empty()) return problem;
  }
  return {};
}
