#include "cli/SheetCommand.h"

#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "output/WritePng.h"
#include "sheet/DrawSheet.h"
#include "sheet/EncodeRgbPng.h"
#include "sheet/MakeThumbnail.h"

namespace {

// The name that convert gives the picture by default.
std::string BmpName(const char* prefix, int32_t index) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  return std::string(prefix) + suffix + ".BMP";
}

// Makes a cell of the sheet of each picture as the converter shows or skips it.
class SheetCollector final : public PictureCollector {
 public:
  std::vector<SheetCell> cells;

  void Shown(const PictureFacts& picture) override {
    SheetCell cell{BmpName(picture.prefix, picture.index),
                   std::to_string(picture.width) + "x" + std::to_string(picture.height),
                   {}};
    if (HasPngForm(picture.width, picture.height)) {
      const IndexedPicture indexed{picture.pixels, picture.width, picture.height,
                                   picture.colorCount, &converterState.palette};
      cell.thumbnail = MakeThumbnail(indexed, ThumbnailFactor(picture.width, picture.height));
    } else {
      cell.thumbnail = EmptyThumbnail("NO PIXELS");
    }
    cells.push_back(std::move(cell));
  }

  void Skipped(const char* prefix, int32_t index, Fault) override {
    cells.push_back({BmpName(prefix, index), "SKIPPED", EmptyThumbnail("")});
  }
};

}  // namespace

int RunSheetCommand(const CliOptions& options) {
  if (!PngAvailable()) {
    PrintError("v4conv: the sheet is not available in this build (it was built without libpng)\n");
    return kExitFailure;
  }
  // The sheet replaces whatever SHEET.png names: never the game file it is drawn from.
  if (AreSameFile(options.files[0], options.outputFile)) {
    PrintError("v4conv: %s is the game file itself: name a new file for the sheet\n",
               options.outputFile.c_str());
    return kExitFailure;
  }
  ResetConverterState();
  converterState.runMode = ModeViewOnly;
  ConfigureCliHost(PictureAction::View, StandardErrorIsTerminal());
  SheetCollector collector;
  CollectPictures(&collector);
  InstallCancelHandlers();

  const std::string& input = options.files[0];
  const JobTally tally = RunCliJob(input);  // a view-only job: it writes no file
  CollectPictures(nullptr);
  if (CliInterrupted()) {
    PrintError("v4conv: interrupted\n");
    return kExitInterrupted;
  }
  if (tally.inputFailed) return kExitFailure;

  const std::vector<uint8_t> png = EncodeRgbPng(DrawSheet(collector.cells));
  if (png.empty()) {
    PrintError("v4conv: cannot write %s: the PNG encoder failed\n", options.outputFile.c_str());
    return kExitFailure;
  }
  const CliError error = WriteWholeFile(options.outputFile, png);
  if (error.Failed()) {
    PrintError("v4conv: cannot write %s: %s\n", options.outputFile.c_str(),
               CliErrorText(error).c_str());
    return kExitFailure;
  }
  return tally.skipped > 0 ? kExitFailure : kExitSuccess;
}
