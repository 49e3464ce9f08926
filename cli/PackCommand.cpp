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
#include "core/Words.h"
#include "output/OutputName.h"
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

// Reads the names of the folder of edits into names. Says what is wrong when it cannot be read,
// and what it passes over: each FIFO, device or the like by its name with -v, else how many.
bool ReadEditNames(const CliOptions& options, EditNames& names) {
  const std::string& directory = options.fromDirectory;
  std::set<std::string> files;
  std::set<std::string> others;
  const CliError error = RegularFilesIn(directory, files, &others);
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", directory, CliErrorText(error)));
    return false;
  }
  for (const std::string& name : files) names[Upper(name)].push_back(name);
  if (options.verbose) {
    for (const std::string& name : others) {
      PrintOut(Words("{1}: passed over: it is not a regular file\n", JoinPath(directory, name)));
    }
  } else if (!others.empty()) {
    PrintOut(CountWords(others.size(),
                        "{1}: {2} entry passed over, which is not a regular file (-v names it)\n",
                        "{1}: {2} entries passed over, which are not regular files (-v names "
                        "them)\n",
                        directory, others.size()));
  }
  return true;
}

// The numbers of the pictures of a game file of kind that the folder of edits names.
std::set<int32_t> PicturesNamed(const EditNames& names, FileKind kind) {
  std::set<int32_t> numbers;
  for (const auto& [upper, files] : names) {
    if (const auto named = ReadPictureName(upper, kindPrefixTable[kind])) {
      numbers.insert(named->index);
    }
  }
  return numbers;
}

// Checks that the directory of edits is one. Says what is wrong.
bool CheckEditsDirectory(const CliOptions& options) {
  if (IsDirectory(options.fromDirectory)) return true;
  PrintError(Words("v4conv: {1} is not a directory of edited pictures\n", options.fromDirectory));
  return false;
}

// Checks, unless this is a dry run, that the new file at outputPath may be written: it is not the
// game file (by any name, in any case), and not a folder, a device or a file the user may not
// write, as cp would refuse it. Says what is wrong.
bool CheckNewFile(const CliOptions& options, const std::string& gamePath,
                  const std::string& outputPath) {
  if (options.dryRun) return true;
  if (AreSameFile(gamePath, outputPath)) {
    PrintError(
        Words("v4conv: {1} is the game file itself, which pack never changes: name a new file\n",
              outputPath));
    return false;
  }
  const CliError error = CheckReplaceable(outputPath);
  if (error.reason == CliReason::IsAFolder) {
    PrintError(
        Words("v4conv: {1} names a folder: name the new game file, or give a folder of game "
              "files to pack into it\n",
              outputPath));
    return false;
  }
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot write {1}: {2}\n", outputPath, CliErrorText(error)));
    return false;
  }
  return true;
}

// Checks, unless this is a dry run, that the new file is none of the edited pictures that pack
// reads for it. Says what is wrong.
bool CheckNotAnEdit(const CliOptions& options, const std::vector<GivenPicture>& given,
                    const std::string& outputPath) {
  if (options.dryRun) return true;
  for (const GivenPicture& edit : given) {
    if (edit.refusal.code == RefusalCode::BothForms) continue;  // fileName names two files
    const std::string path = JoinPath(options.fromDirectory, edit.fileName);
    if (!AreSameFile(path, outputPath)) continue;
    PrintError(Words("v4conv: {1} is the edited picture {2}, which pack reads: name a new file\n",
                     outputPath, path));
    return false;
  }
  return true;
}

// Opens the game file to be read a range at a time, when it is of a known size. Says what is
// wrong.
bool OpenGameFile(const std::string& path, std::unique_ptr<FileRanges>& game) {
  const CliError error = OpenFileRanges(path, game);
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", path, CliErrorText(error)));
    return false;
  }
  if (KindOfSize(static_cast<int64_t>(game->Size())) == KindUnknown) {
    PrintError(
        Words("v4conv: {1}: not a known game file: its size, {2} bytes, is that of none "
              "of BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
              path, game->Size()));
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
                     picture.index, PictureName(kindPrefixTable[catalog.kind], picture.index),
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
    std::vector<std::string> files;
    PictureFileForm form = PictureFileForm::Bmp;
    for (const PictureFileForm named : {PictureFileForm::Bmp, PictureFileForm::Png}) {
      const auto found = names.find(
          Upper(PictureName(kindPrefixTable[catalog.kind], catalog.pictures[p].index, named)));
      if (found == names.end()) continue;
      files.insert(files.end(), found->second.begin(), found->second.end());
      form = named;
      names.erase(found);
    }
    if (files.empty()) continue;
    GivenPicture edit{static_cast<int32_t>(p), files[0], {}};
    if (files.size() > 1) {
      edit.fileName = JoinWords(files, Translated("{1} and {2}"));
      // Field by field: GCC 12 at -O3 takes a temporary Refusal's strings for uninitialized.
      edit.refusal.code = RefusalCode::BothForms;
      edit.refusal.directory = directory;
    } else {
      std::vector<uint8_t> bytes;
      const std::string path = JoinPath(directory, files[0]);
      const CliError error = ReadWholeFile(path, kLargestPictureFile, bytes);
      if (error.Failed()) {
        edit.refusal.code = RefusalCode::EditNotReadable;
        edit.refusal.systemError = AsSystemError(error);
      } else {
        edit.file = ReadEditedPicture(form, bytes);
      }
    }
    given.push_back(std::move(edit));
  }
  return given;
}

// Lists the files of the folder of edits whose names begin as those of the pictures of kinds do
// ("BK_"), but that no game file used: a name mistyped, or a picture that the game file lacks.
// With quiet, one line counts them.
void ReportUnusedFiles(const EditNames& names, const std::string& games,
                       const std::set<FileKind>& kinds, bool quiet) {
  std::size_t unused = 0;
  for (const auto& [upper, files] : names) {
    bool named = false;
    for (const FileKind kind : kinds) named = named || upper.rfind(kindPrefixTable[kind], 0) == 0;
    if (!named) continue;
    unused += files.size();
    if (quiet) continue;
    for (const std::string& file : files) {
      PrintOut(Words("{1}: not used: {2} has no picture of that name\n", file, games));
    }
  }
  if (quiet && unused > 0) {
    PrintOut(CountWords(unused,
                        "{1} file named like a picture is not used: {2} has no picture of its "
                        "name (without -q, it is named)\n",
                        "{1} files named like pictures are not used: {2} has no pictures of their "
                        "names (without -q, each is named)\n",
                        unused, games));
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

// The walk of the game file and the pack stop when the user interrupts the tool, and at once when
// a read of the game file comes short: nothing read after it can be trusted.
class StopOnInterruptOrShortRead final : public CancelQuery {
 public:
  explicit StopOnInterruptOrShortRead(const FileRanges& game) : game_(game) {}
  bool Cancelled() override { return CliInterrupted() != 0 || game_.Failed(); }

 private:
  const FileRanges& game_;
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
  if (!CheckNewFile(options, gamePath, outputPath)) return kExitFailure;
  if (!OpenGameFile(gamePath, game)) return kExitFailure;
  kind = KindOfSize(static_cast<int64_t>(game->Size()));
  StopOnInterruptOrShortRead stop(*game);
  const GameCatalog catalog = CatalogGameFile(*game, PicturesNamed(names, kind), &stop);
  if (game->Failed()) return ReadFailed(gamePath);
  if (catalog.cancelled || CliInterrupted()) return Interrupted();
  const bool damaged = ReportDamagedPictures(catalog, gamePath);

  std::vector<GivenPicture> given = CollectEdits(catalog, options.fromDirectory, names);
  if (!CheckNotAnEdit(options, given, outputPath)) return kExitFailure;
  if (given.empty()) {
    PrintOut(Words("{1}: nothing to pack: {2} holds no edited picture of it; nothing written\n",
                   gamePath, options.fromDirectory));
    return damaged ? kExitFailure : kExitNothingToPack;
  }
  for (GivenPicture& edit : given) {
    edit.options = {.mapToNearest = options.mapToNearest,
                    .replacePalette = options.replacePalette,
                    .retile = options.retile};
  }
  const PackOutcome outcome = PackGameFile(*game, catalog, std::move(given), &stop);
  if (game->Failed()) return ReadFailed(gamePath);
  if (outcome.stopped || CliInterrupted()) return Interrupted();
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
  if (!CheckEditsDirectory(options)) return kExitFailure;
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
  EditNames names;
  if (!ReadEditNames(options, names)) return kExitFailure;
  if (!options.dryRun) RemoveLeftTemporaries(options.outputFile, options.quiet);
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
  ReportUnusedFiles(names, folder, {KindBK, KindBU, KindFC, KindPR, KindTB}, options.quiet);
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
  if (!CheckEditsDirectory(options) || !CheckNewFile(options, gamePath, options.outputFile)) {
    return kExitFailure;
  }
  EditNames names;
  if (!ReadEditNames(options, names)) return kExitFailure;
  if (!options.dryRun) RemoveLeftTemporaries(FolderOf(options.outputFile), options.quiet);
  FileKind kind = KindUnknown;
  const int status = PackGameFileAt(options, gamePath, options.outputFile, names, kind);
  if (kind != KindUnknown && !CliInterrupted()) {
    ReportUnusedFiles(names, gamePath, {kind}, options.quiet);
  }
  return status;
}
