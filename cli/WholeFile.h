// Files in and out of memory for pack: picture files read whole, the game file read a range at a
// time, the new game file written whole from a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/GameFileReader.h"

// Reads the whole regular file at path into bytes, when it holds at most largest bytes.
// Returns an empty string, or why it could not be read.
std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes);

// A regular file opened to be read a range at a time, as pack reads the game file. Read throws
// GameFileReadError, with the system's reason, when a range cannot be read.
class FileRanges final : public GameFileReader {
 public:
  ~FileRanges() override;
  std::size_t Size() const override { return size_; }
  void Read(std::size_t offset, std::span<uint8_t> out) const override;

 private:
  friend std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
  FileRanges(std::intptr_t handle, std::size_t size) : handle_(handle), size_(size) {}
  std::intptr_t handle_;  // the system's handle of the open file
  std::size_t size_;      // bytes
};

// Opens the regular file at path to be read a range at a time. Returns an empty string, with file
// set, or why it could not be opened.
std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);

// Writes every byte of bytes, read a block at a time, to path through a temporary file beside it,
// renamed over path once it is complete and on disk, so that path never holds a partial file.
// Returns an empty string, or why it could not be written (a failed read of bytes included); then
// nothing of it is left behind.
std::string WriteWholeFile(const std::string& path, const GameFileReader& bytes);

// The same of bytes held in memory.
inline std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(path, GameFileInMemory(bytes));
}
