// What the desktop program keeps beside converterState: the stop request that the core asks for
// through HostCancelled, and what the running job tells the user at its end.
#pragma once

#include <atomic>

#include "core/ConverterState.h"
#include "shell/SkipReport.h"

struct ShellState {
  std::atomic<bool> cancelRequested;  // the cancel button or Exit asked the running job to stop
  std::atomic<bool> exiting;          // Exit or the close box came during a job: no more boxes
  bool programDirectoryUnusable;      // output paths cannot be built from it: Convert is refused
  char inputPath[kPathFieldSize];     // path of the job's input, the caption of its message boxes
  SkipReport skipped;                 // pictures the job skipped, shown in one box at its end
};

// The program's one instance. Written by the main thread before a job's worker starts, except for
// the stop flags, which the worker only reads, and skipped, which only the worker writes.
extern ShellState shellState;
