// The command-line tool's side of the host seam: the input is an open file read at positions,
// outputs are written to a temporary name beside their final one and renamed when complete,
// messages are lines on standard error, and progress is a bar on standard error when it is a
// terminal. The same on every system: it reaches the system through cli/CliSystem.h.
#pragma once

#include <cstdint>
#include <string>

#include "cli/CliSystem.h"  // CliError; InstallCancelHandlers and CliInterrupted, the system's
#include "core/Fault.h"
#include "core/Host.h"

// What the tool does with each picture that the core shows.
enum class PictureAction { Write, View, List };

struct JobTally {
  int pictures = 0;        // pictures shown (written, viewed or listed)
  int skipped = 0;         // pictures skipped for damaged data
  int notWritten = 0;      // output files that could not be created or completed
  bool inputFailed = false;  // the input could not be opened or is of no known size
};

// Makes directory the one every output file of the run is created in (OutputWriterUseDirectory),
// so that the core's output paths hold only the names, whatever the length of the directory's
// path. Empty: the current directory. Returns the failure to open it as a directory.
CliError SetCliOutputDirectory(const std::string& directory);

// Settings for the jobs that follow. progressBar: draw the bar on standard error.
void ConfigureCliHost(PictureAction action, bool progressBar);

// Receives every picture of the jobs that follow, shown or skipped, in the converter's order, as
// well as the tool's own handling of it: the contact sheet collects its cells so.
class PictureCollector {
 public:
  // picture.pixels and converterState.palette hold the picture during the call.
  virtual void Shown(const PictureFacts& picture) = 0;
  virtual void Skipped(const char* prefix, int32_t index, Fault fault) = 0;

 protected:
  ~PictureCollector() = default;
};

// Hands the pictures of the jobs that follow to collector as well; null for none (the default).
void CollectPictures(PictureCollector* collector);

// Runs one job on the file at path: opens it, extracts every picture, closes it. Returns the job's
// tally; a failure to open the file is reported and counted there. The job's last files may still
// be on their way to disk: a failure among them is reported and counted by a later job, or by
// FinishCliOutput.
JobTally RunCliJob(const std::string& path);

// Waits until every output file is on disk (or removed) and reports those that could not be
// completed since the last job. Returns how many could not. Called after the last job, and before
// the tool exits on an interrupt.
int FinishCliOutput();
