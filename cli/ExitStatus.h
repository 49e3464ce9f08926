// The exit statuses of v4conv, the same on every system, for every command: what CliMain returns
// and the entry point hands back to the system.
#pragma once

constexpr int kExitSuccess = 0;  // everything asked was done
constexpr int kExitUsage = 1;    // the command line is wrong: nothing was done
// An input could not be read or recognised, a picture was skipped, refused or could not be
// written, or a file could not be written.
constexpr int kExitFailure = 2;
// Interrupted (Ctrl-C, SIGTERM): 128 and the number of SIGINT, as a shell reports a process ended
// by it; nothing half-written is left.
constexpr int kExitInterrupted = 130;
