// The command-line tool's side of the host seam: the input is an open file read at positions,
// outputs are written to a temporary name beside their final one and renamed when complete,
// messages are lines on standard error, and progress is a bar on standard error when it is a
// terminal. The same on every system: it reaches the system through cli/CliFiles.h,
// cli/CliProcess.h and cli/OutputWriter.h.
#pragma once

#include <string>

#include "cli/CliProcess.h"  // InstallCancelHandlers and CliInterrupted, the system's

// What the tool does with each picture that the core shows.
enum class PictureAction { Write, View, List };

struct JobTally {
  int pictures = 0;        // pictures shown (written, viewed or listed)
  int skipped = 0;         // pictures skipped for damaged data
  int notWritten = 0;      // output files that could not be created or completed
  bool inputFailed = false;  // the input could not be opened or is of no known size
};

// Settings for the jobs that follow. progressBar: draw the bar on standard error.
void ConfigureCliHost(PictureAction action, bool progressBar);

// The directory the output files go into (default: the current one). The core builds only their
// names; the host joins them to it, so its length is the system's limit, not the core's.
void SetCliOutputDirectory(const std::string& directory);

// Runs one job on the file at path: opens it, extracts every picture, closes it. Returns the job's
// tally; a failure to open the file is reported and counted there. The job's last files may still
// be on their way to disk: a failure among them is reported and counted by a later job, or by
// FinishCliOutput.
JobTally RunCliJob(const std::string& path);

// Waits until every output file is on disk (or removed) and reports those that could not be
// completed since the last job. Returns how many could not. Called after the last job, and before
// the tool exits on an interrupt.
int FinishCliOutput();
