/*
 * Opens a file, takes its size once, and serves reads by offset within that size.
 */
#include "cli/FileRanges.h"

#include <algorithm>

FileRanges::~FileRanges() { CloseOpenFile(file_); }

std::size_t FileRanges::ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const {
  if (offset >= size_) return 0;
  // Cuts a range at the end: with size 100, offset 90 and count 20, 10 bytes are wanted, and
  // delivering those is no failure.
  const std::size_t wanted = std::min<uint64_t>(count, size_ - offset);
  std::size_t done = 0;
  while (done < wanted) {
    const std::size_t part = ReadFileAt(file_, offset + done, destination + done, wanted - done);
    if (part == 0) break;
    done += part;
  }
  if (done < wanted) failed_ = true;
  return done;
}

std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file) {
  int error = 0;
  const SystemFile opened = OpenFileForReading(path, error);
  if (opened == kNoFile) return SystemErrorText(error);
  const int64_t size = SizeOfOpenFile(opened);
  // No object owns the handle yet, so it is closed here.
  if (size < 0) {
    CloseOpenFile(opened);
    return "it is not a regular file";
  }
  file.reset(new FileRanges(opened, static_cast<std::size_t>(size)));
  return {};
}
