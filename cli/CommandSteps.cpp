#include "cli/CommandSteps.h"

#include "cli/CliSystem.h"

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
