// The exit statuses of v4conv, the same on every system, for every command: what CliMain returns
// and the entry point hands back to the system. The help (v4conv --help), the man page and the
// READMEs list them.
#pragma once

constexpr int kExitSuccess = 0;  // everything asked was done
// The command line is wrong, or asks for what cannot be done whole (two inputs that would write
// the same output names): nothing was done.
constexpr int kExitUsage = 1;
// An input could not be read or recognised, a picture was skipped, refused or could not be
// written, or a file (standard output among them) could not be written.
constexpr int kExitFailure = 2;
// pack: no edited picture changes anything, so there is nothing to pack and nothing was written.
constexpr int kExitNothingToPack = 3;
// Interrupted: 128 and the number of the signal, as a shell reports a process ended by it (130
// for SIGINT and Ctrl-C, 143 for SIGTERM); nothing half-written is left.
constexpr int kExitInterrupted = 130;
constexpr int kExitTerminated = 143;
