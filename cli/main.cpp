// v4conv: the command-line converter. Runs each named file as one job after the other in this one
// process, as the desktop program works through its command-line queue. The same on every system:
// what touches the system is behind cli/CliSystem.h and the host.
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliMain.h"
#include "cli/CliOptions.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "cli/PackCommand.h"
#include "cli/SheetCommand.h"
#include "core/ConverterState.h"
#include "extract/DecodeAhead.h"
#include "output/WritePng.h"

namespace {

// Opens the output directory, where every output file is created by its name alone, so that the
// directory may be as long as the system allows. Returns false (and says why) when it cannot be
// used.
bool SetOutputDirectory(const std::string& directory) {
  const CliError error = SetCliOutputDirectory(directory);
  if (!error.Failed()) return true;
  switch (KindOfDirectoryFailure(error)) {
    case DirectoryFailure::Missing:
      PrintError("v4conv: output directory %s does not exist\n", directory.c_str());
      break;
    case DirectoryFailure::NotADirectory:
      PrintError("v4conv: output directory %s is not a directory\n", directory.c_str());
      break;
    case DirectoryFailure::Other:
      PrintError("v4conv: cannot open output directory %s: %s\n", directory.c_str(),
                 CliErrorText(error).c_str());
      break;
  }
  return false;
}

}  // namespace

int CliMain(const std::vector<std::string>& arguments) {
  CliOptions options;
  const std::string problem = ParseCliArguments(arguments, options);
  if (!problem.empty()) {
    PrintError("v4conv: %s\n%s", problem.c_str(), kUsageText);
    return kExitUsage;
  }
  if (options.command == CliCommand::Help) {
    PrintOut("%s", kUsageText);
    return kExitSuccess;
  }
  if (options.command == CliCommand::Version) {
    PrintOut("v4conv 0.10\n");
    return kExitSuccess;
  }
  // Every command walks game files, and BK.AFS's walk decodes ahead on the processors it may use.
  SetUsableProcessors(ProcessorsAvailable());
  if (options.command == CliCommand::Pack) return RunPackCommand(options);
  if (options.command == CliCommand::Sheet) return RunSheetCommand(options);
  if (options.format == OutputFormat::Png && !PngAvailable()) {
    PrintError("v4conv: PNG output is not available in this build (it was built without libpng)\n");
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
  ConfigureCliHost(action, StandardErrorIsTerminal());
  InstallCancelHandlers();

  bool anyFailure = false;
  for (const std::string& file : options.files) {
    const JobTally tally = RunCliJob(file);
    if (CliInterrupted()) {
      FinishCliOutput();
      PrintError("v4conv: interrupted\n");
      return kExitInterrupted;
    }
    anyFailure = anyFailure || tally.inputFailed || tally.skipped > 0 || tally.notWritten > 0;
  }
  // The writer goes on from one job to the next; the last files are on disk once it has stopped.
  if (FinishCliOutput() > 0) anyFailure = true;
  return anyFailure ? kExitFailure : kExitSuccess;
}
