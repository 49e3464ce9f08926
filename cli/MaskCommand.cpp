#include "cli/MaskCommand.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/CommandSteps.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "core/Words.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/locks/PixelLocks.h"
#include "pack/show/MaskPictures.h"
#include "png/PngAvailable.h"

namespace {

// The walk of a game file stops when the user interrupts the tool.
class AskIfInterrupted final : public CancelQuery {
 public:
  bool Cancelled() override { return CliInterrupted() != 0; }
};

// The line of a picture: its mask's name with its pixels of each kind, or that it needs none.
void SayPicture(const std::string& stem, const PictureMask& mask) {
  const std::array<std::size_t, kPixelLockKinds>& counts = mask.counts;
  if (mask.png.empty()) {
    std::size_t pixels = 0;
    for (const std::size_t count : counts) pixels += count;
    PrintOut(Words("{1}: all {2} pixels free: no mask written\n", stem, pixels));
    return;
  }
  PrintOut(Words(
      "{1}.mask.png: {2} pixels free, {3} covered by no tile, {4} sharing a sheet byte, {5} past "
      "the stored bytes\n",
      stem, counts[static_cast<std::size_t>(PixelLock::Free)],
      counts[static_cast<std::size_t>(PixelLock::NoTile)],
      counts[static_cast<std::size_t>(PixelLock::SharedSheetByte)],
      counts[static_cast<std::size_t>(PixelLock::PastStoredBytes)]));
}

// Hands the mask file to the output writer, as convert's files are: written under a temporary name
// in the output folder and renamed when whole. Returns false, once the failure is said, when it
// cannot be written.
bool WriteMask(const std::string& name, const std::vector<uint8_t>& png) {
  HostOutputCreate(name.c_str());
  if (HostOutputWrite(png.data(), png.size()) == 0 && HostOutputClose(1) == 0) return true;
  HostOutputClose(0);
  HostOutputFailed(name.c_str());
  return false;
}

// Writes the masks of the pictures of one game file. Returns false when interrupted.
bool MaskGameFile(const CliOptions& options, const std::string& path, bool& failed) {
  std::unique_ptr<FileRanges> game;
  if (!OpenGameFile(path, game)) {
    failed = true;
    return true;
  }
  ResetConverterState();
  AskIfInterrupted interrupt;
  const GameCatalog catalog = CatalogGameFile(*game, {}, &interrupt);
  if (catalog.cancelled || CliInterrupted()) return false;
  if (game->Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", path,
                     CliErrorText(OwnFailure(CliReason::ReadCutShort))));
    failed = true;
    return true;
  }
  // The writers of the output files have a processor each; the masks are made on the others.
  const unsigned processors = ProcessorsAvailable();
  const std::vector<PictureMask> masks =
      MaskPictures(catalog, options.everyMask, processors > 3 ? processors - 2 : 1);
  for (std::size_t p = 0; p < masks.size(); ++p) {
    if (CliInterrupted()) return false;
    const CatalogPicture& picture = catalog.pictures[p];
    const std::string stem = PictureStem(catalog.kind, picture.index);
    if (picture.fault != Fault::None) {
      PrintError(Words("v4conv: {1}: picture {2} ({3}) skipped: {4}\n", path, picture.index, stem,
                       FaultText(picture.fault)));
      failed = true;
      continue;
    }
    if (picture.width <= 0 || picture.height <= 0) {
      if (!options.quiet) PrintOut(Words("{1}: it has no pixels: no mask\n", stem));
      continue;
    }
    if (!masks[p].png.empty() && !WriteMask(stem + ".mask.png", masks[p].png)) {
      if (CliOutputStopped()) return true;
      continue;
    }
    if (!options.quiet) SayPicture(stem, masks[p]);
  }
  return true;
}

}  // namespace

int RunMaskCommand(const CliOptions& options) {
  if (!PngAvailable()) {
    PrintError(
        Words("v4conv: masks are not available in this build (it was built without libpng)\n"));
    return kExitFailure;
  }
  std::vector<GameInput> inputs;
  if (!FindGameInputs(options.files, inputs)) return kExitFailure;
  // Two game files of one kind would write masks of the same names.
  if (!CheckDistinctOutputs(inputs)) return kExitUsage;
  if (!SetOutputDirectory(options.outputDirectory)) return kExitFailure;
  ConfigureCliHost({.action = PictureAction::Write});
  InstallCancelHandlers();
  bool failed = false;  // an input unreadable, a picture skipped
  for (const GameInput& input : inputs) {
    if (!MaskGameFile(options, input.path, failed)) {
      FinishCliOutput();
      PrintError(Words("v4conv: interrupted\n"));
      return InterruptedExitStatus();
    }
    if (CliOutputStopped()) break;
  }
  const JobTally written = FinishCliOutput();
  return failed || written.AnyFailure() || CliOutputStopped() ? kExitFailure : kExitSuccess;
}
