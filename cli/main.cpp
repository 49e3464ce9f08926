// v4conv: the command-line converter. Reads the command line and runs its command; each command
// runs its inputs as one job after the other in this one process, as the desktop program works
// through its command-line queue. The same on every system: what touches the system is behind
// cli/CliSystem.h and the host.
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "cli/CliOptions.h"
#include "cli/CliSystem.h"
#include "cli/ConvertCommand.h"
#include "cli/ExitStatus.h"
#include "cli/ListCommand.h"
#include "cli/MaskCommand.h"
#include "cli/PackCommand.h"
#include "cli/SheetCommand.h"
#include "core/Words.h"
#include "extract/DecodeAhead.h"

namespace {

int RunCommand(const CliOptions& options) {
  switch (options.command) {
    case CliCommand::Help: PrintOut(UsageText(options.helpTopic)); return kExitSuccess;
    case CliCommand::Version: PrintOut("v4conv " V4_VERSION "\n"); return kExitSuccess;
    case CliCommand::Convert: return RunConvertCommand(options);
    case CliCommand::List: return RunListCommand(options);
    case CliCommand::Pack: return RunPackCommand(options);
    case CliCommand::Sheet: return RunSheetCommand(options);
    case CliCommand::Mask: return RunMaskCommand(options);
  }
  return kExitUsage;
}

}  // namespace

int CliMain(const std::vector<std::string>& arguments) {
  // What the core and the packer carry of a failure of the system is said in the system's words.
  UseSystemErrorWords([](const SystemError& error) { return CliErrorText(AsCliError(error)); });
  CliOptions options;
  const UsageError problem = ParseCliArguments(arguments, options);
  int status = kExitUsage;
  if (problem.code != UsageErrorCode::None) {
    PrintError(
        Words("v4conv: {1}\nTry 'v4conv --help' for more information.\n", UsageErrorText(problem)));
  } else {
    // Every command walks game files, and BK.AFS's walk decodes ahead on the processors it may use.
    SetUsableProcessors(ProcessorsAvailable());
    status = RunCommand(options);
  }
  // What went to standard output is on its way only now: a full disk or a closed pipe is a
  // failure, whatever the command did.
  const CliError error = FinishStandardOutput();
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot write to standard output: {1}\n", CliErrorText(error)));
    if (status == kExitSuccess || status == kExitNothingToPack) status = kExitFailure;
  }
  return status;
}
