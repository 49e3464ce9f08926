// The command-line tool's side of the host seam: the input is an open file read at positions,
// outputs are written to a temporary name beside their final one and renamed when complete,
// messages are lines on standard error, and progress is a bar on standard error when it is a
// terminal. The same on every system: it reaches the system through cli/CliSystem.h.
#pragma once

#include <cstdint>
#include <string>

#include "cli/CliSystem.h"  // CliError; InstallCancelHandlers and CliInterrupted, the system's
#include "cli/GameInputs.h"
#include "core/Fault.h"
#include "core/Host.h"

// What the tool does with each picture that the core shows: write it, or only look at it (view,
// list and sheet, which hand the pictures to a collector).
enum class PictureAction { Write, View };

struct HostSettings {
  PictureAction action = PictureAction::Write;
  bool progressBar = false;  // draw the bar on standard error
  bool noClobber = false;    // keep every existing output file instead of replacing it
  bool verbose = false;      // name every file written, on standard output
};

// What the jobs since ConfigureCliHost did, counted as they went.
struct JobTally {
  int jobs = 0;          // jobs run, on inputs opened or not
  int gameFiles = 0;     // jobs on inputs opened and of a known kind
  int pictures = 0;      // pictures shown (written, viewed or listed)
  int skipped = 0;       // pictures skipped for damaged data
  int notWritten = 0;    // output files that could not be created or completed
  int written = 0;       // output files handed to the writer complete
  int kept = 0;          // existing files kept (-n) instead of being written
  uint64_t bytes = 0;    // the bytes of the files written
  int inputsFailed = 0;  // inputs that could not be opened or are of no known size

  bool AnyFailure() const { return inputsFailed > 0 || skipped > 0 || notWritten > 0; }
};

// Makes directory the one every output file of the run is created in (OutputWriterUseDirectory),
// so that the core's output paths hold only the names, whatever the length of the directory's
// path. Empty: the current directory. Returns the failure to open it as a directory.
CliError SetCliOutputDirectory(const std::string& directory);

// Settings for the jobs that follow, whose tally starts at nothing.
void ConfigureCliHost(const HostSettings& settings);

// Receives every picture of the jobs that follow, shown or skipped, in the converter's order, as
// well as the tool's own handling of it: the list and the contact sheet are made so.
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

// Runs one job on input, opened when it was found (FindGameInputs): extracts every picture and
// closes the file. Returns the tally of the jobs so far; a failure to open the file is reported
// and counted there. The job's last files may still be on their way to disk: a failure among them
// is reported and counted by a later job, or by FinishCliOutput.
JobTally RunCliJob(GameInput& input);

// Whether the output directory failed in a way that every further write would meet (no space, no
// permission): it was said once, the job was stopped, and no further job is to run.
bool CliOutputStopped();

// Waits until every output file is on disk (or removed) and reports those that could not be
// completed since the last job. Returns the tally of all the jobs, with them. Called after the
// last job, and before the tool exits on an interrupt.
JobTally FinishCliOutput();
