#pragma once

#include "cli/CliOptions.h"

// v4conv list: a table of the pictures of each input, or with --json one JSON object per picture.
// Returns the exit status.
int RunListCommand(const CliOptions& options);
