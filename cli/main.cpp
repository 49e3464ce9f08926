// v4conv: the command-line converter. Runs each named file as one job after the other in this one
// process, as the desktop program works through its command-line queue.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/PackCommand.h"
#include "cli/SheetCommand.h"
#include "core/ConverterState.h"
#include "extract/DecodeAhead.h"
#include "output/WritePng.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;
constexpr int kExitInterrupted = 130;

// Opens the output directory, where every output file is created by its name alone, so that the
// directory may be as long as the system allows. Returns false (and says why) when it cannot be used.
bool SetOutputDirectory(const std::string& directory) {
  const int error = SetCliOutputDirectory(directory);
  if (error == 0) return true;
  if (error == ENOENT) {
    std::fprintf(stderr, "v4conv: output directory %s does not exist\n", directory.c_str());
  } else if (error == ENOTDIR) {
    std::fprintf(stderr, "v4conv: output directory %s is not a directory\n", directory.c_str());
  } else {
    std::fprintf(stderr, "v4conv: cannot open output directory %s: %s\n", directory.c_str(),
                 std::strerror(error));
  }
  return false;
}

// The processors this process may run on, which a CPU affinity mask or a container's cpuset may make
// fewer than the machine has.
unsigned ProcessorsAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<unsigned>(CPU_COUNT(&set));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CliOptions options;
  const std::string problem = ParseCliArguments(arguments, options);
  if (!problem.empty()) {
    std::fprintf(stderr, "v4conv: %s\n%s", problem.c_str(), kUsageText);
    return kExitUsage;
  }
  if (options.command == CliCommand::Help) {
    std::fputs(kUsageText, stdout);
    return kExitSuccess;
  }
  if (options.command == CliCommand::Version) {
    std::puts("v4conv 0.10");
    return kExitSuccess;
  }
  if (options.command == CliCommand::Pack) return RunPackCommand(options);
  if (options.command == CliCommand::Sheet) return RunSheetCommand(options);
  if (options.format == OutputFormat::Png && !PngAvailable()) {
    std::fputs("v4conv: PNG output is not available in this build (it was built without libpng)\n",
               stderr);
    return kExitFailure;
  }

  ResetConverterState();
  const bool listing = options.command == CliCommand::List;
  const bool writing = !listing && !options.viewOnly;
  if (writing && !SetOutputDirectory(options.outputDirectory)) return kExitFailure;
  converterState.runMode = writing ? 0 : ModeViewOnly;
  converterState.outputFormat = options.format == OutputFormat::Png ? OutputPng : OutputBmp;
  converterState.backgroundColor.red = options.background[0];
  converterState.backgroundColor.green = options.background[1];
  converterState.backgroundColor.blue = options.background[2];

  const PictureAction action =
      listing ? PictureAction::List : writing ? PictureAction::Write : PictureAction::View;
  ConfigureCliHost(action, isatty(STDERR_FILENO) != 0);
  SetUsableProcessors(ProcessorsAvailable());
  InstallCancelHandlers();

  bool anyFailure = false;
  for (const std::string& file : options.files) {
    const JobTally tally = RunCliJob(file);
    if (CliInterrupted()) {
      FinishCliOutput();
      std::fputs("v4conv: interrupted\n", stderr);
      return kExitInterrupted;
    }
    anyFailure = anyFailure || tally.inputFailed || tally.skipped > 0 || tally.notWritten > 0;
  }
  // The writer goes on from one job to the next; the last files are on disk once it has stopped.
  if (FinishCliOutput() > 0) anyFailure = true;
  return anyFailure ? kExitFailure : kExitSuccess;
}
