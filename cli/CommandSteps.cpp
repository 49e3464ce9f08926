#include "cli/CommandSteps.h"

#include "cli/CliSystem.h"
#include "core/QuotedName.h"
#include "core/Words.h"

bool SetOutputDirectory(const std::string& directory) {
  const CliError error = SetCliOutputDirectory(directory);
  if (!error.Failed()) return true;
  const std::string name = QuotedName(directory);
  switch (KindOfDirectoryFailure(error)) {
    case DirectoryFailure::Missing:
      PrintError(Words("v4conv: output directory {1} does not exist\n", name));
      break;
    case DirectoryFailure::NotADirectory:
      PrintError(Words("v4conv: output directory {1} is not a directory\n", name));
      break;
    case DirectoryFailure::Other:
      PrintError(
          Words("v4conv: cannot open output directory {1}: {2}\n", name, CliErrorText(error)));
      break;
  }
  return false;
}
