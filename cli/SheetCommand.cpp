#include "cli/SheetCommand.h"

#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/CommandSteps.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "core/QuotedName.h"
#include "core/Words.h"
#include "output/WritePng.h"
#include "sheet/ContactSheet.h"
#include "sheet/EncodeRgbPng.h"

namespace {

// Gives the contact sheet a cell of each picture that the converter shows; one that it skips has
// none, its line on standard error says why.
class SheetCollector final : public PictureCollector {
 public:
  ContactSheet sheet;

  void Shown(const PictureFacts& picture) override { sheet.Add(picture, converterState.palette); }
  void Skipped(const char*, int32_t, Fault) override {}
};

// The one game file that input names: itself, or the one game file of a folder. Says what is
// wrong when there is none, or a folder holds more than one.
bool FindTheGameFile(const std::string& input, GameInput& game) {
  std::vector<GameInput> found;
  if (!FindGameInputs({input}, found)) return false;
  if (found.size() > 1) {
    PrintError(
        Words("v4conv: {1}: the folder holds {2} game files, and a sheet shows one: "
              "name it\n",
              QuotedNameWhereNeeded(input), found.size()));
    return false;
  }
  game = std::move(found[0]);
  return true;
}

}  // namespace

int RunSheetCommand(const CliOptions& options) {
  if (!PngAvailable()) {
    PrintError(
        Words("v4conv: the sheet is not available in this build (it was built without libpng)\n"));
    return kExitFailure;
  }
  const bool toStandardOutput = options.outputFile == "-";
  // As gzip does: the bytes of a PNG file would only garble the terminal.
  if (toStandardOutput && StandardOutputIsTerminal()) {
    PrintError(
        Words("v4conv: the sheet is not written to a terminal: redirect standard output to a "
              "file or a program, or name a file with -o\n"));
    return kExitUsage;
  }
  GameInput game;
  if (!FindTheGameFile(options.files[0], game)) return kExitFailure;
  const std::string input = game.path;
  // The sheet replaces what SHEET.png names: never the game file it is drawn from, nor anything
  // that is no regular file the user may write.
  if (!toStandardOutput && AreSameFile(input, options.outputFile)) {
    PrintError(Words("v4conv: {1} is the game file itself: name a new file for the sheet\n",
                     QuotedName(options.outputFile)));
    return kExitFailure;
  }
  if (!toStandardOutput) {
    const CliError error = CheckReplaceable(options.outputFile);
    if (error.Failed()) {
      PrintError(Words("v4conv: cannot write {1}: {2}\n", QuotedName(options.outputFile),
                       CliErrorText(error)));
      return kExitFailure;
    }
    RemoveLeftTemporaries(FolderOf(options.outputFile), false);
  }
  ResetConverterState();
  converterState.runMode = ModeViewOnly;
  ConfigureCliHost({.action = PictureAction::View, .progressBar = StandardErrorIsTerminal()});
  SheetCollector collector;
  CollectPictures(&collector);
  InstallCancelHandlers();

  const JobTally tally = RunCliJob(game);  // a view-only job: it writes no file
  CollectPictures(nullptr);
  if (CliInterrupted()) {
    PrintError(Words("v4conv: interrupted\n"));
    return InterruptedExitStatus();
  }
  if (tally.inputsFailed > 0) return kExitFailure;
  if (collector.sheet.Cells() == 0 && tally.skipped > 0) {
    PrintError(Words("v4conv: {1}: every picture of it was skipped: no sheet written\n",
                     QuotedNameWhereNeeded(input)));
    return kExitFailure;
  }
  if (collector.sheet.Cells() == 0) {
    PrintError(Words("v4conv: {1} holds no pictures: no sheet written\n", QuotedName(input)));
    return kExitFailure;
  }
  if (collector.sheet.TooLarge()) {
    PrintError(
        Words("v4conv: {1}: its sheet of {2} pictures would be {3} pixels high, more than "
              "the {4} a sheet may be: no sheet written\n",
              QuotedNameWhereNeeded(input), collector.sheet.Cells(), collector.sheet.Height(),
              kLargestSheetHeight));
    return kExitFailure;
  }

  const std::vector<uint8_t> png = EncodeRgbPng(collector.sheet.Finish());
  if (png.empty()) {
    PrintError(Words("v4conv: cannot write {1}: the PNG encoder failed\n",
                     QuotedName(options.outputFile)));
    return kExitFailure;
  }
  if (toStandardOutput) {
    const CliError error = WriteStandardOutput(png);
    if (error.Failed()) {
      PrintError(Words("v4conv: cannot write to standard output: {1}\n", CliErrorText(error)));
      return kExitFailure;
    }
    return tally.skipped > 0 ? kExitFailure : kExitSuccess;
  }
  const CliError error = WriteWholeFile(options.outputFile, png);
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot write {1}: {2}\n", QuotedName(options.outputFile),
                     CliErrorText(error)));
    return kExitFailure;
  }
  return tally.skipped > 0 ? kExitFailure : kExitSuccess;
}
