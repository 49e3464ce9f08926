#include "cli/PackCommand.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "pack/PackGameFile.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/edits/ReadEditedPicture.h"

namespace {

// No picture file of the game comes near this; a larger file is not read.
constexpr std::size_t kLargestPictureFile = 64u << 20;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The files of the folder of edits by their names in capitals, since editors on Windows may save
// BK_003.PNG or bk_003.png: each name in capitals with the files that have it in any case. A file
// is taken out once a game file uses it.
using EditNames = std::map<std::string, std::vector<std::string>>;

EditNames EditNamesIn(const std::string& directory) {
  EditNames names;
  for (const std::string& name : RegularFilesIn(directory)) names[Upper(name)].push_back(name);
  return names;
}

// The picture number that a name in capitals gives for the kind's prefix ("BK_01F.PNG": 0x1F), or
// -1 when it is not the name of a picture of the kind.
int32_t PictureNumberOf(const std::string& upper, FileKind kind) {
  const std::string prefix = kindPrefixTable[kind];
  if (upper.size() != prefix.size() + 7 || upper.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string extension = upper.substr(prefix.size() + 3);
  if (extension != ".BMP" && extension != ".PNG") return -1;
  const std::string digits = upper.substr(prefix.size(), 3);
  if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) return -1;
  return static_cast<int32_t>(std::stoi(digits, nullptr, 16));
}

// The numbers of the pictures of a game file of kind that the folder of edits names.
std::set<int32_t> PicturesNamed(const EditNames& names, FileKind kind) {
  std::set<int32_t> numbers;
  for (const auto& [upper, files] : names) {
    const int32_t number = PictureNumberOf(upper, kind);
    if (number >= 0) numbers.insert(number);
  }
  return numbers;
}

// Checks the directory of edits and that the new file is not the game file. Says what is wrong.
bool CheckPaths(const CliOptions& options, const std::string& gamePath) {
  if (!IsDirectory(options.fromDirectory)) {
    PrintError("v4conv: %s is not a directory of edited pictures\n", options.fromDirectory.c_str());
    return false;
  }
  if (!options.dryRun && AreSameFile(gamePath, options.outputFile)) {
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
    PrintError(
        "v4conv: %s: not a known game file: its size, %llu bytes, is that of none of "
        "BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
        path.c_str(), static_cast<unsigned long long>(game->Size()));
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

// The edited pictures in directory for the pictures of catalog, taken out of names. A picture
// given by more than one file (its .BMP and its .png, or one name in two cases) is refused: which
// one is meant cannot be told.
std::vector<GivenPicture> CollectEdits(const GameCatalog& catalog, const std::string& directory,
                                       EditNames& names) {
  std::vector<GivenPicture> given;
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const std::string stem = PictureStem(catalog.kind, catalog.pictures[p].index);
    std::vector<std::string> files;
    bool png = false;
    for (const char* extension : {".BMP", ".PNG"}) {
      const auto found = names.find(stem + extension);
      if (found == names.end()) continue;
      files.insert(files.end(), found->second.begin(), found->second.end());
      png = std::string(extension) == ".PNG";
      names.erase(found);
    }
    if (files.empty()) continue;
    GivenPicture edit{static_cast<int32_t>(p), files[0], {}};
    if (files.size() > 1) {
      edit.fileName = files[0];
      for (std::size_t f = 1; f < files.size(); ++f) edit.fileName += " and " + files[f];
      edit.refusal = {.code = RefusalCode::BothForms, .detail = directory};
    } else {
      std::vector<uint8_t> bytes;
      const std::string path = JoinPath(directory, files[0]);
      const CliError error = ReadWholeFile(path, kLargestPictureFile, bytes);
      if (error.Failed()) {
        edit.refusal = {.code = RefusalCode::EditNotReadable, .detail = CliErrorText(error)};
      } else {
        // The reader knows the forms by the names convert gives them.
        edit.file = ReadEditedPicture(stem + (png ? ".png" : ".BMP"), bytes);
      }
    }
    given.push_back(std::move(edit));
  }
  return given;
}

// Lists the files of the folder of edits whose names begin as those of the pictures of kinds do
// ("BK_"), but that no game file used: a name mistyped, or a picture that the game file lacks.
void ReportUnusedFiles(const EditNames& names, const std::string& games,
                       const std::set<FileKind>& kinds) {
  for (const auto& [upper, files] : names) {
    bool named = false;
    for (const FileKind kind : kinds) named = named || upper.rfind(kindPrefixTable[kind], 0) == 0;
    if (!named) continue;
    for (const std::string& file : files) {
      PrintOut("%s: not used: %s has no picture of that name\n", file.c_str(), games.c_str());
    }
  }
}

struct Tally {
  int rebuilt = 0;
  int unchanged = 0;
  int refused = 0;
};

// One line for each picture that changes or is refused (with verbose, for every picture), and the
// problems of the check, all on standard output with the verdict that follows them.
Tally PrintReports(const PackOutcome& outcome, FileKind kind, const CliOptions& options) {
  Tally tally;
  for (const PictureReport& report : outcome.reports) {
    const char* name = report.fileName.c_str();
    const std::string words = ReportDetail(report, kind);
    const char* detail = words.c_str();
    switch (report.verdict) {
      case PackVerdict::Unchanged:
        ++tally.unchanged;
        if (options.verbose) PrintOut("%s: unchanged: %s\n", name, detail);
        break;
      case PackVerdict::Rebuilt:
        ++tally.rebuilt;
        if (options.quiet) break;
        if (options.dryRun) {
          PrintOut("%s: would be rebuilt: %s\n", name, detail);
        } else {
          PrintOut("%s: rebuilt: %s\n", name, detail);
        }
        break;
      case PackVerdict::Refused:
        ++tally.refused;
        PrintOut("%s: refused: %s\n", name, detail);
        break;
    }
  }
  for (const CheckProblem& problem : outcome.problems) {
    PrintOut("%s\n", CheckProblemText(problem, kind).c_str());
  }
  return tally;
}

// Writes the packed file, unless it was refused, changes nothing, or this is a dry run. Returns
// the exit status.
int Finish(const GameFileSource& game, const PackOutcome& outcome, const CliOptions& options,
           const std::string& gamePath, const std::string& outputPath, const Tally& tally,
           bool damaged) {
  const int success = damaged ? kExitFailure : kExitSuccess;
  if (outcome.refused) {
    if (outcome.problems.empty()) {
      PrintOut("%s: nothing written: %d pictures refused, %d rebuilt, %d unchanged\n",
               gamePath.c_str(), tally.refused, tally.rebuilt, tally.unchanged);
    } else {
      PrintOut(
          "%s: nothing written: %d pictures refused, %d rebuilt, %d unchanged, and the "
          "rebuilt file would be wrong\n",
          gamePath.c_str(), tally.refused, tally.rebuilt, tally.unchanged);
    }
    return kExitFailure;
  }
  if (tally.rebuilt == 0) {
    PrintOut("%s: nothing to pack: its %d edited pictures are unchanged; nothing written\n",
             gamePath.c_str(), tally.unchanged);
    return damaged ? kExitFailure : kExitNothingToPack;
  }
  if (options.dryRun) {
    if (!options.quiet) {
      PrintOut("%s: dry run: %d pictures would be rebuilt, %d unchanged; nothing written\n",
               gamePath.c_str(), tally.rebuilt, tally.unchanged);
    }
    return success;
  }
  const CliError error = WriteWholeFile(outputPath, ChangedGameFile(game, outcome.changes));
  if (error.Failed()) {
    PrintError("v4conv: cannot write %s: %s\n", outputPath.c_str(), CliErrorText(error).c_str());
    return kExitFailure;
  }
  if (!options.quiet) {
    PrintOut("wrote %s: %d pictures rebuilt, %d unchanged\n", outputPath.c_str(), tally.rebuilt,
             tally.unchanged);
  }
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
  return InterruptedExitStatus();
}

// Packs the edits of names for the game file at gamePath into outputPath, taking the files it
// uses out of names. Returns the exit status; kind is the game file's, KindUnknown when it could
// not be read.
int PackGameFileAt(const CliOptions& options, const std::string& gamePath,
                   const std::string& outputPath, EditNames& names, FileKind& kind) {
  std::unique_ptr<FileRanges> game;
  kind = KindUnknown;
  if (!OpenGameFile(gamePath, game)) return kExitFailure;
  ResetConverterState();
  kind = KindOfSize(static_cast<int64_t>(game->Size()));
  AskIfInterrupted interrupt;
  const GameCatalog catalog = CatalogGameFile(*game, PicturesNamed(names, kind), &interrupt);
  if (catalog.cancelled || CliInterrupted()) return Interrupted();
  if (game->Failed()) return ReadFailed(gamePath);
  const bool damaged = ReportDamagedPictures(catalog, gamePath);

  std::vector<GivenPicture> given = CollectEdits(catalog, options.fromDirectory, names);
  if (given.empty()) {
    PrintOut("%s: nothing to pack: %s holds no edited picture of it; nothing written\n",
             gamePath.c_str(), options.fromDirectory.c_str());
    return damaged ? kExitFailure : kExitNothingToPack;
  }
  for (GivenPicture& edit : given) {
    edit.options = {.mapToNearest = options.mapToNearest, .replacePalette = options.replacePalette};
  }
  const PackOutcome outcome = PackGameFile(*game, catalog, std::move(given));
  if (CliInterrupted()) return Interrupted();
  if (game->Failed()) return ReadFailed(gamePath);
  const Tally tally = PrintReports(outcome, catalog.kind, options);
  return Finish(*game, outcome, options, gamePath, outputPath, tally, damaged);
}

// Whether names holds a picture name of kind.
bool HasEditsOf(const EditNames& names, FileKind kind) {
  return !PicturesNamed(names, kind).empty();
}

// pack GAMEDIR --from EDITS -o NEWDIR: every game file of GAMEDIR that has edits, each into NEWDIR
// under its own name.
int PackFolder(const CliOptions& options) {
  const std::string& folder = options.files[0];
  if (!IsDirectory(options.fromDirectory)) {
    PrintError("v4conv: %s is not a directory of edited pictures\n", options.fromDirectory.c_str());
    return kExitFailure;
  }
  if (!options.dryRun && !IsDirectory(options.outputFile)) {
    PrintError(
        "v4conv: %s is not a folder: with a folder of game files, -o names the folder to "
        "write the new ones into\n",
        options.outputFile.c_str());
    return kExitFailure;
  }
  if (!options.dryRun && AreSameFile(folder, options.outputFile)) {
    PrintError(
        "v4conv: %s is the folder of the game files, which pack never changes: name "
        "another folder\n",
        options.outputFile.c_str());
    return kExitFailure;
  }
  std::vector<GameInput> inputs;
  if (!FindGameInputs({folder}, inputs)) return kExitFailure;
  EditNames names = EditNamesIn(options.fromDirectory);
  const std::size_t nameStart = JoinPath(folder, "").size();
  bool anyPacked = false;
  bool anyFailure = false;
  for (const GameInput& input : inputs) {
    if (!HasEditsOf(names, input.kind)) continue;
    const std::string output = JoinPath(options.outputFile, input.path.substr(nameStart));
    FileKind kind = KindUnknown;
    const int status = PackGameFileAt(options, input.path, output, names, kind);
    if (CliInterrupted()) return status;
    anyPacked = anyPacked || status == kExitSuccess;
    anyFailure = anyFailure || status == kExitFailure;
  }
  ReportUnusedFiles(names, folder, {KindBK, KindBU, KindFC, KindPR, KindTB});
  if (anyFailure) return kExitFailure;
  if (!anyPacked) {
    PrintOut(
        "%s: nothing to pack: no edited picture in %s changes a game file of it; nothing "
        "written\n",
        folder.c_str(), options.fromDirectory.c_str());
    return kExitNothingToPack;
  }
  return kExitSuccess;
}

}  // namespace

int RunPackCommand(const CliOptions& options) {
  InstallCancelHandlers();
  if (IsDirectory(options.files[0])) return PackFolder(options);
  const std::string& gamePath = options.files[0];
  if (!CheckPaths(options, gamePath)) return kExitFailure;
  EditNames names = EditNamesIn(options.fromDirectory);
  FileKind kind = KindUnknown;
  const int status = PackGameFileAt(options, gamePath, options.outputFile, names, kind);
  if (kind != KindUnknown && !CliInterrupted()) ReportUnusedFiles(names, gamePath, {kind});
  return status;
}
