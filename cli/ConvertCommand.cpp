#include "cli/ConvertCommand.h"

#include <chrono>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/CommandSteps.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "output/WritePng.h"

namespace {

// The one line at the end: what was done, and how long it took.
void PrintSummary(const JobTally& tally, bool writing, double seconds) {
  const auto bytes = static_cast<unsigned long long>(tally.bytes);
  if (!writing) {
    PrintError("v4conv: checked: %d pictures, %d game files, %.2f s\n", tally.pictures, tally.jobs,
               seconds);
  } else if (tally.kept > 0) {
    PrintError(
        "v4conv: done: %d pictures, %d game files, %d files written, %llu bytes, %d "
        "existing files kept, %.2f s\n",
        tally.pictures, tally.jobs, tally.written, bytes, tally.kept, seconds);
  } else {
    PrintError("v4conv: done: %d pictures, %d game files, %d files written, %llu bytes, %.2f s\n",
               tally.pictures, tally.jobs, tally.written, bytes, seconds);
  }
}

}  // namespace

int RunConvertCommand(const CliOptions& options) {
  if (options.format == OutputFormat::Png && !PngAvailable()) {
    PrintError("v4conv: PNG output is not available in this build (it was built without libpng)\n");
    return kExitFailure;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<GameInput> inputs;
  if (!FindGameInputs(options.files, inputs)) return kExitFailure;
  const bool writing = !options.viewOnly;
  // Refused before anything is written: the second input of a kind would replace the first's files.
  if (writing && !CheckDistinctOutputs(inputs)) return kExitUsage;
  if (writing && !SetOutputDirectory(options.outputDirectory)) return kExitFailure;

  ResetConverterState();
  converterState.runMode = writing ? 0 : ModeViewOnly;
  converterState.outputFormat = options.format == OutputFormat::Png ? OutputPng : OutputBmp;
  converterState.backgroundColor.red = options.background[0];
  converterState.backgroundColor.green = options.background[1];
  converterState.backgroundColor.blue = options.background[2];
  ConfigureCliHost({.action = writing ? PictureAction::Write : PictureAction::View,
                    .progressBar = StandardErrorIsTerminal(),
                    .noClobber = options.noClobber,
                    .verbose = options.verbose});
  InstallCancelHandlers();

  for (const GameInput& input : inputs) {
    RunCliJob(input.path);
    if (CliInterrupted()) {
      FinishCliOutput();
      PrintError("v4conv: interrupted\n");
      return InterruptedExitStatus();
    }
    if (CliOutputStopped()) break;
  }
  // The writer goes on from one job to the next; the last files are on disk once it has stopped.
  const JobTally tally = FinishCliOutput();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!options.quiet) PrintSummary(tally, writing, seconds.count());
  return tally.AnyFailure() || CliOutputStopped() ? kExitFailure : kExitSuccess;
}
