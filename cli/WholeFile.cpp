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
  try {
    file->Read(0, bytes);
  } catch (const GameFileReadError& error) {
    return error.what();
  }
  return {};
}

std::string ForEachBlock(const GameFileReader& bytes,
                         const std::function<std::string(std::span<const uint8_t>)>& write) {
  constexpr std::size_t kBlock = 1 << 20;
  std::vector<uint8_t> block;
  for (std::size_t at = 0; at < bytes.Size(); at += block.size()) {
    block.resize(std::min(kBlock, bytes.Size() - at));
    try {
      bytes.Read(at, block);
    } catch (const GameFileReadError& error) {
      return std::string("its bytes could not be read: ") + error.what();
    }
    const std::string problem = write(block);
    if (!problem.empty()) return problem;
  }
  return {};
}
