// The game file that pack walks, opened to be read a range at a time through the system's file
// calls of CliFiles.h, so that it is never held whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "cli/CliFiles.h"
#include "extract/GameFileSource.h"

// A regular file open for reading. A range that cannot be read whole is delivered short, and the
// file remembers that a read failed (Failed), for pack to check before it writes anything.
class FileRanges final : public GameFileSource {
 public:
  ~FileRanges() override;
  FileRanges(const FileRanges&) = delete;
  FileRanges& operator=(const FileRanges&) = delete;

  uint64_t Size() const override { return size_; }
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override;

  // Whether a read inside the file delivered fewer bytes than it asked for.
  bool Failed() const { return failed_; }

 private:
  friend std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
  FileRanges(SystemFile file, std::size_t size) : file_(file), size_(size) {}

  SystemFile file_;
  std::size_t size_;  // bytes, as the file had when it was opened
  mutable bool failed_ = false;
};

// Opens the regular file at path to be read a range at a time. Returns an empty string, with file
// set, or why it cannot be read.
std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
