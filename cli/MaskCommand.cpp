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
#include "core/QuotedName.h"
#include "core/Words.h"
#include "output/OutputName.h"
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

// Says what became of one picture's mask, and writes it: on the walk's thread, in the order of the
// pictures, as the masks are made.
class MaskWriter {
 public:
  MaskWriter(const CliOptions& options, const std::string& path, FileKind kind)
      : options_(options), path_(path), kind_(kind) {}

  void Write(const PictureMask& mask) {
    if (CliInterrupted() || CliOutputStopped()) return;
    const std::string stem = PictureName(kindPrefixTable[kind_], mask.index);
    if (mask.fault != Fault::None) {
      PrintError(Words("v4conv: {1}: picture {2} ({3}) skipped: {4}\n",
                       QuotedNameWhereNeeded(path_), mask.index, stem, FaultText(mask.fault)));
      failed_ = true;
      return;
    }
    std::size_t pixels = 0;
    for (const std::size_t count : mask.counts) pixels += count;
    if (pixels == 0) {
      if (!options_.quiet) PrintOut(Words("{1}: it has no pixels: no mask\n", stem));
      return;
    }
    if (!mask.png.empty() && !WriteOutputFile(stem + ".mask.png", mask.png)) return;
    if (!options_.quiet) SayPicture(stem, mask);
  }

  bool Failed() const { return failed_; }

 private:
  const CliOptions& options_;
  const std::string& path_;
  FileKind kind_;
  bool failed_ = false;  // a picture skipped
};

// Writes the masks of the pictures of one game file, made while the file is walked. Returns false
// when interrupted.
bool MaskGameFile(const CliOptions& options, const std::string& path, bool& failed) {
  std::unique_ptr<FileRanges> game;
  if (!OpenGameFile(path, game)) {
    failed = true;
    return true;
  }
  MaskWriter writer(options, path, KindOfSize(static_cast<int64_t>(game->Size())));
  MaskMaker maker(options.everyMask, MaskWorkers(ProcessorsAvailable()),
                  [&](std::size_t, const PictureMask& mask) { writer.Write(mask); });
  AskIfInterrupted interrupt;
  const GameCatalog catalog = CatalogGameFile(*game, {}, &interrupt, &maker);
  maker.Finish();
  failed = failed || writer.Failed();
  if (catalog.cancelled || CliInterrupted()) return false;
  if (game->Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", QuotedName(path),
                     CliErrorText(OwnFailure(CliReason::ReadCutShort))));
    failed = true;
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
  RemoveLeftTemporaries(options.outputDirectory, options.quiet);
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
