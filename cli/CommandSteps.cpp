#include "cli/CommandSteps.h"

#include "cli/CliSystem.h"
#include "core/Words.h"

bool SetOutputDirectory(const std::string& directory) {
  const CliError error = SetCliOutputDirectory(directory);
  if (!error.Failed()) return true;
  switch (KindOfDirectoryFailure(error)) {
    case DirectoryFailure::Missing:
      PrintError(Words("v4conv: output directory {1} does not exist\n", directory));
      break;
    case DirectoryFailure::NotADirectory:
      PrintError(Words("v4conv: output directory {1} is not a directory\n", directory));
      break;
    case DirectoryFailure::Other:
      PrintError(
          Words("v4conv: cannot open output directory {1}: {2}\n", directory, CliErrorText(error)));
      break;
  }
  return false;
}

void RemoveLeftTemporaries(const std::string& directory, bool quiet) {
  const int removed = RemoveAbandonedTemporaries(directory);
  if (removed == 0 || quiet) return;
  const std::string shown = directory.empty() ? "." : directory;
  PrintError(CountWords(static_cast<uint64_t>(removed),
                        "v4conv: removed {1} temporary file that a killed run left in {2}\n",
                        "v4conv: removed {1} temporary files that killed runs left in {2}\n",
                        removed, shown));
}
