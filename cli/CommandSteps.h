// What the commands share beyond the host: the steps of a command between its options and its
// jobs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/CliHost.h"

// Opens the output directory, where every output file is created by its name alone, so that the
// directory may be as long as the system allows. Returns false (and says why) when it cannot be
// used.
bool SetOutputDirectory(const std::string& directory);

// Removes the temporary files that killed runs of v4conv left in directory (empty: the current
// one), before a command writes into it, and says how many, unless quiet.
void RemoveLeftTemporaries(const std::string& directory, bool quiet);

// Opens the game file at path to be read a range at a time (pack and mask walk it so, without
// holding it whole). Returns false (and says why) when it cannot be read or is of no known size.
bool OpenGameFile(const std::string& path, std::unique_ptr<FileRanges>& game);

// Hands a whole file of bytes, made in memory (a mask, a changes picture), to the host's output
// writer under name in the output directory, as convert's files are written: under a temporary
// name, renamed once whole. Returns false, once the failure is said, when it cannot be written.
bool WriteOutputFile(const std::string& name, std::span<const uint8_t> bytes);
