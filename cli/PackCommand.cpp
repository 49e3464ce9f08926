#include "cli/PackCommand.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "core/ConverterState.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/PackGameFile.h"
#include "pack/edits/ReadEditedPicture.h"

namespace {

// No picture file of the game comes near this; a larger file is not read.
constexpr std::size_t kLargestPictureFile = 64u << 20;

void ReportUnknownSize(const std::string& path, uint64_t size) {
  PrintError(
      "v4conv: %s: not a known game file: its size, %llu bytes, is that of none of "
      "BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
      path.c_str(), static_cast<unsigned long long>(size));
}

// Checks the directory of edits and that the new file is not the game file. Says what is wrong.
bool CheckPaths(const CliOptions& options) {
  if (!IsDirectory(options.fromDirectory)) {
    PrintError("v4conv: %s is not a directory of edited pictures\n", options.fromDirectory.c_str());
    return false;
  }
  if (!options.dryRun && AreSameFile(options.files[0], options.outputFile)) {
    PrintError("v4conv: %s is the game file itself, which pack never changes: name a new file\n",
               options.outputFile.c_str());
    return false;
  }
  return true;
}

// Opens the game file to be read a range at a time, when it is of a known size. Says what is
// wrong.
bool OpenGameFile(const std::string& path, std::unique_ptr<FileRanges>& game) {
  const CliError error = OpenFileRanges(path, game);
  if (error.Failed()) {
    PrintError("v4conv: cannot read %s: %s\n", path.c_str(), CliErrorText(error).c_str());
    return false;
  }
  if (KindOfSize(static_cast<int64_t>(game->Size())) == KindUnknown) {
    ReportUnknownSize(path, game->Size());
    return false;
  }
  return true;
}

// Says which pictures of the game file cannot be decoded, as convert does. Returns whether any.
bool ReportDamagedPictures(const GameCatalog& catalog, const std::string& path) {
  bool damaged = false;
  for (const CatalogPicture& picture : catalog.pictures) {
    if (picture.fault == Fault::None) continue;
    damaged = true;
    PrintError("v4conv: %s: picture %d (%s) skipped: %s; it is kept as it was\n", path.c_str(),
               picture.index, PictureStem(catalog.kind, picture.index).c_str(),
               FaultText(picture.fault));
  }
  return damaged;
}

// The numbers of the pictures of a game file of kind that names in the directory of edits name.
std::set<int32_t> PicturesNamed(const std::set<std::string>& names, FileKind kind) {
  std::set<int32_t> numbers;
  const std::string prefix = kindPrefixTable[kind];
  for (const std::string& name : names) {
    const std::size_t dot = name.find('.');
    if (dot != prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size(), 3);
    if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) continue;
    numbers.insert(static_cast<int32_t>(std::stoi(digits, nullptr, 16)));
  }
  return numbers;
}

// The edited pictures in directory for the pictures of catalog, taken out of names. A picture
// given both as .BMP and as .png is refused: which one is meant cannot be told.
std::vector<GivenPicture> CollectEdits(const GameCatalog& catalog, const std::string& directory,
                                       std::set<std::string>& names) {
  std::vector<GivenPicture> given;
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const std::string stem = PictureStem(catalog.kind, catalog.pictures[p].index);
    const bool bmp = names.erase(stem + ".BMP") > 0;
    const bool png = names.erase(stem + ".png") > 0;
    if (!bmp && !png) continue;
    GivenPicture edit{static_cast<int32_t>(p), stem + (png ? ".png" : ".BMP"), {}};
    if (bmp && png) {
      edit.fileName = stem + ".BMP and " + stem + ".png";
      edit.refusal = {.code = RefusalCode::BothForms, .detail = directory};
    } else {
      std::vector<uint8_t> bytes;
      const std::string path = JoinPath(directory, edit.fileName);
      const CliError error = ReadWholeFile(path, kLargestPictureFile, bytes);
      if (error.Failed()) {
        edit.refusal = {.code = RefusalCode::EditNotReadable, .detail = CliErrorText(error)};
      } else {
        edit.file = ReadEditedPicture(edit.fileName, bytes);
      }
    }
    given.push_back(std::move(edit));
  }
  return given;
}

// A file named like the pictures of this kind that matches none of them is most likely a mistake.
void WarnOfUnusedFiles(const std::set<std::string>& names, FileKind kind, const std::string& path) {
  const std::string prefix = kindPrefixTable[kind];
  for (const std::string& name : names) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    PrintError(
        "v4conv: %s: not used: no picture of %s has that name (convert names them like "
        "%s000.BMP and %s000.png)\n",
        name.c_str(), path.c_str(), prefix.c_str(), prefix.c_str());
  }
}

struct Tally {
  int rebuilt = 0;
  int unchanged = 0;
  int refused = 0;
};

// One line for each picture given, on standard output; the problems on standard error.
Tally PrintReports(const PackOutcome& outcome, FileKind kind, bool dryRun) {
  Tally tally;
  for (const PictureReport& report : outcome.reports) {
    const char* name = report.fileName.c_str();
    const std::string words = ReportDetail(report, kind);
    const char* detail = words.c_str();
    switch (report.verdict) {
      case PackVerdict::Unchanged:
        ++tally.unchanged;
        PrintOut("%s: unchanged: %s\n", name, detail);
        break;
      case PackVerdict::Rebuilt:
        ++tally.rebuilt;
        PrintOut("%s: %s: %s\n", name, dryRun ? "would be rebuilt" : "rebuilt", detail);
        break;
      case PackVerdict::Refused:
        ++tally.refused;
        PrintOut("%s: refused: %s\n", name, detail);
        break;
    }
  }
  for (const CheckProblem& problem : outcome.problems) {
    PrintError("v4conv: %s\n", CheckProblemText(problem, kind).c_str());
  }
  return tally;
}

// Writes the packed file, unless it was refused or this is a dry run. Returns the exit status.
int Finish(const GameFileSource& game, const PackOutcome& outcome, const CliOptions& options,
           const Tally& tally, bool damaged) {
  const int success = damaged ? kExitFailure : kExitSuccess;
  if (outcome.refused) {
    PrintError("v4conv: nothing written: %d of %zu pictures cannot be put back%s\n", tally.refused,
               outcome.reports.size(),
               outcome.problems.empty() ? "" : ", and the rebuilt file would be wrong");
    return kExitFailure;
  }
  if (options.dryRun) {
    PrintOut("dry run: %d pictures would be rebuilt, %d are unchanged; nothing written\n",
             tally.rebuilt, tally.unchanged);
    return success;
  }
  const CliError error = WriteWholeFile(options.outputFile, ChangedGameFile(game, outcome.changes));
  if (error.Failed()) {
    PrintError("v4conv: cannot write %s: %s\n", options.outputFile.c_str(),
               CliErrorText(error).c_str());
    return kExitFailure;
  }
  PrintOut("wrote %s: %d pictures rebuilt, %d unchanged\n", options.outputFile.c_str(),
           tally.rebuilt, tally.unchanged);
  return success;
}

// The game file could not be read where its size said it had bytes: nothing of it can be trusted.
int ReadFailed(const std::string& path) {
  PrintError("v4conv: cannot read %s: %s\n", path.c_str(),
             CliErrorText(OwnFailure(CliReason::ReadCutShort)).c_str());
  return kExitFailure;
}

// The walk of the game file stops when the user interrupts the tool.
class AskIfInterrupted final : public CancelQuery {
 public:
  bool Cancelled() override { return CliInterrupted() != 0; }
};

int Interrupted() {
  PrintError("v4conv: interrupted; nothing written\n");
  return kExitInterrupted;
}

}  // namespace

int RunPackCommand(const CliOptions& options) {
  const std::string& gamePath = options.files[0];
  std::unique_ptr<FileRanges> game;
  if (!CheckPaths(options) || !OpenGameFile(gamePath, game)) return kExitFailure;

  ResetConverterState();
  InstallCancelHandlers();
  std::set<std::string> names = RegularFilesIn(options.fromDirectory);
  const FileKind kind = KindOfSize(static_cast<int64_t>(game->Size()));
  AskIfInterrupted interrupt;
  const GameCatalog catalog = CatalogGameFile(*game, PicturesNamed(names, kind), &interrupt);
  if (catalog.cancelled || CliInterrupted()) return Interrupted();
  if (game->Failed()) return ReadFailed(gamePath);
  const bool damaged = ReportDamagedPictures(catalog, gamePath);

  std::vector<GivenPicture> given = CollectEdits(catalog, options.fromDirectory, names);
  for (GivenPicture& edit : given) {
    edit.options = {.mapToNearest = options.mapToNearest, .replacePalette = options.replacePalette};
  }
  WarnOfUnusedFiles(names, catalog.kind, gamePath);
  if (given.empty()) {
    PrintOut("no edited pictures of %s in %s\n", gamePath.c_str(), options.fromDirectory.c_str());
  }
  const PackOutcome outcome = PackGameFile(*game, catalog, std::move(given));
  if (CliInterrupted()) return Interrupted();
  if (game->Failed()) return ReadFailed(gamePath);
  const Tally tally = PrintReports(outcome, catalog.kind, options.dryRun);
  return Finish(*game, outcome, options, tally, damaged);
}
