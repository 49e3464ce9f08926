// v4conv sheet: one PNG that shows every picture of a game file as a captioned thumbnail.
#pragma once

#include "cli/CliOptions.h"

// Converts options.files[0] (a game file, or a folder that holds one) as convert does, writing
// nothing but the sheet: each picture scaled down to a thumbnail, captioned with its output name
// and size, translucent ones over a checkerboard; a picture that is skipped, or has no pixels, gets
// a captioned empty cell. The sheet goes to options.outputFile as an RGB PNG, under a temporary
// name renamed when complete, or to standard output for "-". A file without pictures gets no
// sheet. Returns the exit status of convert: 0, 2 when the input could not be read, held no
// picture, a picture was skipped or the sheet could not be written, 130 or 143 when interrupted.
int RunSheetCommand(const CliOptions& options);
