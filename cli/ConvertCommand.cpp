#include "cli/ConvertCommand.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/CommandSteps.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "core/Words.h"
#include "output/WritePng.h"

namespace {

// The one line at the end: how the run ended, what was done and what failed, and how long it
// took, as a list of counts. A run that ends with failures (exit status 2) says so first.
void PrintSummary(const JobTally& tally, bool writing, bool failed, double seconds) {
  std::vector<std::string> counts = {
      CountWords(tally.pictures, "{1} picture", "{1} pictures", tally.pictures),
      CountWords(tally.gameFiles, "{1} game file", "{1} game files", tally.gameFiles)};
  if (writing) {
    counts.push_back(
        CountWords(tally.written, "{1} file written", "{1} files written", tally.written));
    counts.push_back(SizeWords(tally.bytes));
    if (tally.kept > 0) {
      counts.push_back(
          CountWords(tally.kept, "{1} existing file kept", "{1} existing files kept", tally.kept));
    }
  }
  if (tally.skipped > 0) {
    counts.push_back(
        CountWords(tally.skipped, "{1} picture skipped", "{1} pictures skipped", tally.skipped));
  }
  if (tally.notWritten > 0) {
    counts.push_back(CountWords(tally.notWritten, "{1} file not written", "{1} files not written",
                                tally.notWritten));
  }
  if (tally.inputsFailed > 0) {
    counts.push_back(CountWords(tally.inputsFailed, "{1} input failed", "{1} inputs failed",
                                tally.inputsFailed));
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds);
  counts.push_back(Words("{1} s", time));
  const std::string list = JoinWords(counts, Translated("{1}, {2}"));
  if (failed) {
    PrintError(Words("v4conv: finished with errors: {1}\n", list));
  } else {
    PrintError(writing ? Words("v4conv: done: {1}\n", list)
                       : Words("v4conv: checked: {1}\n", list));
  }
}

}  // namespace

int RunConvertCommand(const CliOptions& options) {
  if (options.format == OutputFormat::Png && !PngAvailable()) {
    PrintError(
        Words("v4conv: PNG output is not available in this build (it was built without libpng)\n"));
    return kExitFailure;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<GameInput> inputs;
  if (!FindGameInputs(options.files, inputs)) return kExitFailure;
  const bool writing = !options.viewOnly;
  // Refused before anything is written: the second input of a kind would replace the first's files.
  if (writing && !CheckDistinctOutputs(inputs)) return kExitUsage;
  if (writing && !SetOutputDirectory(options.outputDirectory)) return kExitFailure;
  // -n keeps every existing file, the inputs with them.
  const PictureFileForm form =
      options.format == OutputFormat::Png ? PictureFileForm::Png : PictureFileForm::Bmp;
  if (writing && !options.noClobber &&
      !CheckInputsAreNoOutputs(inputs, options.outputDirectory, form)) {
    return kExitFailure;
  }
  if (writing) RemoveLeftTemporaries(options.outputDirectory, options.quiet);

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

  for (GameInput& input : inputs) {
    RunCliJob(input);
    if (CliInterrupted()) {
      FinishCliOutput();
      PrintError(Words("v4conv: interrupted\n"));
      return InterruptedExitStatus();
    }
    if (CliOutputStopped()) break;
  }
  // The writer goes on from one job to the next; the last files are on disk once it has stopped.
  const JobTally tally = FinishCliOutput();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const bool failed = tally.AnyFailure() || CliOutputStopped();
  if (!options.quiet) PrintSummary(tally, writing, failed, seconds.count());
  return failed ? kExitFailure : kExitSuccess;
}
