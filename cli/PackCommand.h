// v4conv pack: puts edited pictures back into a game file.
#pragma once

#include "cli/CliOptions.h"

// Takes from options.fromDirectory every picture file named, in any case, as convert names the
// pictures of the game file options.files[0], and writes the packed game file to
// options.outputFile: under a temporary name beside it, renamed when complete. options.files[0]
// may be a folder: each game file in it that has edits is packed into the folder
// options.outputFile under its own name. Nothing is written for a game file when any of its
// pictures is refused, or none changes, and nothing at all with options.dryRun. Every picture that
// changes or is refused gets a line on standard output, every picture with options.verbose, and
// each game file its verdict. Returns the exit status: 0; 2 when something was refused, skipped or
// could not be read or written; 3 when nothing was to be packed; 130 or 143 when interrupted.
int RunPackCommand(const CliOptions& options);
