// v4conv: the command-line converter. Runs each named file as one job after the other in this one
// process, as the desktop program works through its command-line queue.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/PackCommand.h"
#include "core/ConverterState.h"
#include "extract/DecodeAhead.h"
#include "output/OutputName.h"
#include "output/WritePng.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;
constexpr int kExitInterrupted = 130;

// The longest output name, "BK_000.BMP", that follows the directory in a path.
constexpr std::size_t kLongestName = 10;

// Stores the output directory, with its separator, where every output path starts. Returns false
// (and says why) when it is not a directory or too long for the output paths.
bool SetOutputDirectory(const std::string& directory) {
  if (directory.empty()) return true;  // the current directory: plain names
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "v4conv: output directory %s does not exist\n", directory.c_str());
    return false;
  }
  std::string withSeparator = directory;
  if (withSeparator.back() != '/') withSeparator += '/';
  if (withSeparator.size() + kLongestName >= kOutputPathSize) {
    std::fprintf(stderr,
                 "v4conv: output directory %s is too long: output paths hold at most %zu "
                 "characters, so the directory may have at most %zu\n",
                 directory.c_str(), kOutputPathSize - 1, kOutputPathSize - 1 - kLongestName - 1);
    return false;
  }
  std::memcpy(converterState.programDirectory, withSeparator.c_str(), withSeparator.size() + 1);
  return true;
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
