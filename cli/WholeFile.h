// Whole files in and out of memory, for the commands that work on a file at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "extract/GameFileSource.h"

// Reads the whole regular file at path into bytes, when it holds at most largest bytes.
// Returns an empty string, or why it could not be read.
std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes);

// Writes every byte of bytes, read a block at a time (pack writes the game file with its changes
// put over it, never held whole), to path through a temporary file beside it, renamed over path
// once it is complete and on disk, so that path never holds a partial file. Returns an empty
// string, or why it could not be written (a failed read of bytes included); then nothing of it is
// left behind.
std::string WriteWholeFile(const std::string& path, const GameFileSource& bytes);

// Hands every byte of bytes to write, read a block of 1 MB at a time, until write returns a
// problem. Returns an empty string, or the problem: write's, or why a block could not be read.
// Used by each system's WriteWholeFile.
std::string ForEachBlock(const GameFileSource& bytes,
                         const std::function<std::string(std::span<const uint8_t>)>& write);

// The same of bytes held in memory.
inline std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(path, GameFileInMemory(bytes));
}
