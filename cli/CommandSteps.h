// What the commands share beyond the host: the steps of a command between its options and its
// jobs.
#pragma once

#include <memory>
#include <string>

#include "cli/CliHost.h"

// Opens the output directory, where every output file is created by its name alone, so that the
// directory may be as long as the system allows. Returns false (and says why) when it cannot be
// used.
bool SetOutputDirectory(const std::string& directory);

// Opens the game file at path to be read a range at a time (pack and mask walk it so, without
// holding it whole). Returns false (and says why) when it cannot be read or is of no known size.
bool OpenGameFile(const std::string& path, std::unique_ptr<FileRanges>& game);
