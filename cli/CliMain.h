// The whole of v4conv once its arguments are UTF-8 strings. Each system's entry point (main in
// EntryPosix.cpp, wmain in EntryWin32.cpp) hands them over and returns what this returns.
#pragma once

#include <string>
#include <vector>

// Runs the command of arguments (the program name left out). Returns the exit status
// (cli/ExitStatus.h): 0 when everything was done, 1 for a usage error, 2 for a failure, 130 when
// interrupted.
int CliMain(const std::vector<std::string>& arguments);
