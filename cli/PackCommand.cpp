#include "cli/PackCommand.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/CommandSteps.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "core/Words.h"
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
    PrintError(Words("v4conv: {1} is not a directory of edited pictures\n", options.fromDirectory));
    return false;
  }
  if (!options.dryRun && AreSameFile(gamePath, options.outputFile)) {
    PrintError(
        Words("v4conv: {1} is the game file itself, which pack never changes: name a new file\n",
              options.outputFile));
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
    PrintError(Words("v4conv: {1}: picture {2} ({3}) skipped: {4}; it is kept as it was\n", path,
                     picture.index, PictureStem(catalog.kind, picture.index),
                     FaultText(picture.fault)));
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
      edit.fileName = JoinWords(files, Translated("{1} and {2}"));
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
      PrintOut(Words("{1}: not used: {2} has no picture of that name\n", file, games));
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
    const std::string& name = report.fileName;
    const std::string detail = ReportDetail(report, kind);
    switch (report.verdict) {
      case PackVerdict::Unchanged:
        ++tally.unchanged;
        if (options.verbose) PrintOut(Words("{1}: unchanged: {2}\n", name, detail));
        break;
      case PackVerdict::Rebuilt:
        ++tally.rebuilt;
        if (options.quiet) break;
        if (options.dryRun) {
          PrintOut(Words("{1}: would be rebuilt: {2}\n", name, detail));
        } else {
          PrintOut(Words("{1}: rebuilt: {2}\n", name, detail));
        }
        break;
      case PackVerdict::Refused:
        ++tally.refused;
        PrintOut(Words("{1}: refused: {2}\n", name, detail));
        break;
    }
  }
  for (const CheckProblem& problem : outcome.problems) {
    PrintOut(CheckProblemText(problem, kind) + "\n");
  }
  return tally;
}

// Writes the packed file, unless it was refused, changes nothing, or this is a dry run. Returns
// the exit status.
int Finish(const GameFileSource& game, const PackOutcome& outcome, const CliOptions& options,
           const std::string& gamePath, const std::string& outputPath, const Tally& tally,
           bool damaged) {
  const int success = damaged ? kExitFailure : kExitSuccess;
  const char* pair = Translated("{1}, {2}");
  const std::string unchanged = Words("{1} unchanged", tally.unchanged);
  if (outcome.refused) {
    const std::string counts = JoinWords({Words("{1} pictures refused", tally.refused),
                                          Words("{1} rebuilt", tally.rebuilt), unchanged},
                                         pair);
    if (outcome.problems.empty()) {
      PrintOut(Words("{1}: nothing written: {2}\n", gamePath, counts));
    } else {
      PrintOut(Words("{1}: nothing written: {2}, and the rebuilt file would be wrong\n", gamePath,
                     counts));
    }
    return kExitFailure;
  }
  if (tally.rebuilt == 0) {
    PrintOut(
        Words("{1}: nothing to pack: its {2} edited pictures are unchanged; nothing "
              "written\n",
              gamePath, tally.unchanged));
    return damaged ? kExitFailure : kExitNothingToPack;
  }
  if (options.dryRun) {
    if (!options.quiet) {
      const std::string counts =
          JoinWords({Words("{1} pictures would be rebuilt", tally.rebuilt), unchanged}, pair);
      PrintOut(Words("{1}: dry run: {2}; nothing written\n", gamePath, counts));
    }
    return success;
  }
  const CliError error = WriteWholeFile(outputPath, ChangedGameFile(game, outcome.changes));
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot write {1}: {2}\n", outputPath, CliErrorText(error)));
    return kExitFailure;
  }
  if (!options.quiet) {
    const std::string counts =
        JoinWords({Words("{1} pictures rebuilt", tally.rebuilt), unchanged}, pair);
    PrintOut(Words("wrote {1}: {2}\n", outputPath, counts));
  }
  return success;
}

// The game file could not be read where its size said it had bytes: nothing of it can be trusted.
int ReadFailed(const std::string& path) {
  PrintError(Words("v4conv: cannot read {1}: {2}\n", path,
                   CliErrorText(OwnFailure(CliReason::ReadCutShort))));
  return kExitFailure;
}

// The walk of the game file stops when the user interrupts the tool.
class AskIfInterrupted final : public CancelQuery {
 public:
  bool Cancelled() override { return CliInterrupted() != 0; }
};

int Interrupted() {
  PrintError(Words("v4conv: interrupted; nothing written\n"));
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
    PrintOut(Words("{1}: nothing to pack: {2} holds no edited picture of it; nothing written\n",
                   gamePath, options.fromDirectory));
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
    PrintError(Words("v4conv: {1} is not a directory of edited pictures\n", options.fromDirectory));
    return kExitFailure;
  }
  if (!options.dryRun && !IsDirectory(options.outputFile)) {
    PrintError(
        Words("v4conv: {1} is not a folder: with a folder of game files, -o names the folder to "
              "write the new ones into\n",
              options.outputFile));
    return kExitFailure;
  }
  if (!options.dryRun && AreSameFile(folder, options.outputFile)) {
    PrintError(
        Words("v4conv: {1} is the folder of the game files, which pack never changes: name "
              "another folder\n",
              options.outputFile));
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
        Words("{1}: nothing to pack: no edited picture in {2} changes a game file of it; nothing "
              "written\n",
              folder, options.fromDirectory));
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
