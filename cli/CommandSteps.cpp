/*
 * Prepares a command's output directory and game file, and writes finished files through the host.
 * The steps that return bool report their own failure, so a caller only has to turn false into an
 * exit status. SetOutputDirectory has to come before WriteOutputFile, which passes on a bare name
 * and no directory.
 */
#include "cli/CommandSteps.h"

#include "cli/CliSystem.h"
#include "core/Host.h"
#include "core/QuotedName.h"
#include "core/Words.h"
#include "extract/FileKind.h"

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

void RemoveLeftTemporaries(const std::string& directory, bool quiet) {
  const int removed = RemoveAbandonedTemporaries(directory);
  if (removed == 0 || quiet) return;
  // An empty directory means the current one; quoted as it is, it would show no name.
  const std::string shown = directory.empty() ? "." : directory;
  PrintError(CountWords(static_cast<uint64_t>(removed),
                        "v4conv: removed {1} temporary file that a killed run left in {2}\n",
                        "v4conv: removed {1} temporary files that killed runs left in {2}\n",
                        removed, QuotedName(shown)));
}

bool OpenGameFile(const std::string& path, std::unique_ptr<FileRanges>& game) {
  const CliError error = OpenFileRanges(path, game);
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", QuotedName(path), CliErrorText(error)));
    return false;
  }
  // On this refusal game still holds the open file, so a caller must go by the result and not by
  // the pointer.
  if (KindOfSize(static_cast<int64_t>(game->Size())) == KindUnknown) {
    PrintError(
        Words("v4conv: {1}: not a known game file: its size, {2} bytes, is that of none "
              "of BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
              QuotedNameWhereNeeded(path), game->Size()));
    return false;
  }
  return true;
}

bool WriteOutputFile(const std::string& name, std::span<const uint8_t> bytes) {
  SystemError error;
  if (HostOutputCreate(name.c_str(), error) != 0) {
    HostOutputFailed(name.c_str(), error);
    return false;
  }
  SystemError writeError;
  const bool written = HostOutputWrite(bytes.data(), bytes.size(), writeError) == 0;
  SystemError closeError;
  // Close runs after a failed write too, told by 0 that the file is not whole, and its result
  // alone decides success.
  if (HostOutputClose(written ? 1 : 0, closeError) == 0) return true;
  // When close knows no cause, the error of the write is reported.
  HostOutputFailed(name.c_str(), closeError.Known() ? closeError : writeError);
  return false;
}
