// What the commands share beyond the host: the steps of a command between its options and its
// jobs.
#pragma once

#include <string>

#include "cli/CliHost.h"

// Opens the output directory, where every output file is created by its name alone, so that the
// directory may be as long as the system allows. Returns false (and says why) when it cannot be
// used.
bool SetOutputDirectory(const std::string& directory);

// Removes the temporary files that killed runs of v4conv left in directory (empty: the current
// one), before a command writes into it, and says how many, unless quiet.
void RemoveLeftTemporaries(const std::string& directory, bool quiet);
