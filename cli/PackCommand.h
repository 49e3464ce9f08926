// v4conv pack: puts edited pictures back into a game file.
#pragma once

#include "cli/CliOptions.h"

// Reads options.files[0] whole, takes from options.fromDirectory every picture file named as
// convert names that file's pictures, and writes the packed game file to options.outputFile: under
// a temporary name beside it, renamed when complete. Nothing is written when any picture is
// refused, and nothing at all with options.dryRun. Every picture given gets a line on standard
// output. Returns the exit status: 0, 2 when something was refused, skipped or could not be read or
// written, 130 when interrupted.
int RunPackCommand(const CliOptions& options);
