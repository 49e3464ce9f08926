// The game file that pack walks, opened to be read a range at a time through the system's file
// calls of CliFiles.h, so that it is never held whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "cli/CliFiles.h"
#include "pack/GameFileReader.h"

// A regular file open for reading. Read throws GameFileReadError when a range cannot be read.
class FileRanges final : public GameFileReader {
 public:
  ~FileRanges() override;
  FileRanges(const FileRanges&) = delete;
  FileRanges& operator=(const FileRanges&) = delete;

  std::size_t Size() const override { return size_; }
  void Read(std::size_t offset, std::span<uint8_t> out) const override;

 private:
  friend std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
  FileRanges(SystemFile file, std::size_t size) : file_(file), size_(size) {}

  SystemFile file_;
  std::size_t size_;  // bytes, as the file had when it was opened
};

// Opens the regular file at path to be read a range at a time. Returns an empty string, with file
// set, or why it cannot be read.
std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
