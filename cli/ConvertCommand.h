#pragma once

#include "cli/CliOptions.h"

// v4conv convert: every picture of each input, written into the output directory (or, with
// --view, only decoded and checked). Returns the exit status.
int RunConvertCommand(const CliOptions& options);
