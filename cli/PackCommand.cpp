// pack along its path: the paths checked before anything is judged, then each game file judged
// whole (its edits read, judged, stored and checked in memory), and only when no picture of any of
// them is refused the new files written; the changes pictures of --show, written whatever the
// verdict; last the lines of the reports, which speak of what was done, or of what would be.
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
#include "core/QuotedName.h"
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
// BK_003.PNG or bk_003.png: each name in capitals with the files that have it in any case. Every
// entry counts, regular file or not, so that one named like a picture that cannot be read is named
// in the report. A file is taken out once a game file uses it.
using EditNames = std::map<std::string, std::vector<std::string>>;

// Reads the names of the folder of edits into names. Says what is wrong when it cannot be read.
bool ReadEditNames(const std::string& directory, EditNames& names) {
  std::set<std::string> entries;
  const CliError error = NamesIn(directory, entries);
  if (error.Failed()) {
    PrintError(Words("v4conv: cannot read {1}: {2}\n", QuotedName(directory), CliErrorText(error)));
    return false;
  }
  for (const std::string& name : entries) names[Upper(name)].push_back(name);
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

// Says which pictures of the game file cannot be decoded, as convert does. Returns whether any.
bool ReportDamagedPictures(const GameCatalog& catalog, const std::string& path) {
  bool damaged = false;
  for (const CatalogPicture& picture : catalog.pictures) {
    if (picture.fault == Fault::None) continue;
    damaged = true;
    PrintError(Words("v4conv: {1}: picture {2} ({3}) skipped: {4}; it is kept as it was\n",
                     QuotedNameWhereNeeded(path), picture.index,
                     PictureName(kindPrefixTable[catalog.kind], picture.index),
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
      std::vector<std::string> quoted;
      for (const std::string& file : files) quoted.push_back(QuotedNameWhereNeeded(file));
      edit.fileName = JoinWords(quoted, Translated("{1} and {2}"));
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

// Whether a name in capitals is one of the files that v4conv itself writes beside pictures (a mask,
// a changes picture), which a folder of edits may well hold.
bool IsOwnOutput(const std::string& upper) {
  for (const std::string ending : {".MASK.PNG", ".CHANGES.PNG"}) {
    if (upper.size() > ending.size() &&
        upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0) {
      return true;
    }
  }
  return false;
}

// Lists the files of the folder of edits whose names begin as those of the pictures of kinds do
// ("BK_"), but that no game file used, and takes them out of names: a name mistyped, or a picture
// that the game file lacks. Called before the outcome of the game file of a kind, which alone
// uses its names, and before the outcome of a folder for the kinds it has no game file of. With
// quiet, one line counts them.
void ReportUnusedFiles(EditNames& names, const std::string& games, const std::set<FileKind>& kinds,
                       bool quiet) {
  std::size_t unused = 0;
  for (auto entry = names.begin(); entry != names.end();) {
    bool named = false;
    for (const FileKind kind : kinds) {
      named = named || entry->first.rfind(kindPrefixTable[kind], 0) == 0;
    }
    if (!named || IsOwnOutput(entry->first)) {
      ++entry;
      continue;
    }
    unused += entry->second.size();
    for (const std::string& file : entry->second) {
      if (quiet) break;
      PrintOut(Words("{1}: not used: {2} has no picture of that name\n",
                     QuotedNameWhereNeeded(file), QuotedName(games)));
    }
    entry = names.erase(entry);
  }
  if (quiet && unused > 0) {
    PrintOut(CountWords(unused,
                        "{1} file named like a picture is not used: {2} has no picture of its "
                        "name (without -q, it is named)\n",
                        "{1} files named like pictures are not used: {2} has no pictures of their "
                        "names (without -q, each is named)\n",
                        unused, QuotedName(games)));
  }
}

struct Tally {
  int rebuilt = 0;
  int unchanged = 0;
  int refused = 0;

  void Add(const Tally& other) {
    rebuilt += other.rebuilt;
    unchanged += other.unchanged;
    refused += other.refused;
  }
};

// One game file judged: its pack in memory, written only once every game file is judged.
struct JudgedFile {
  std::string gamePath;
  std::string outputPath;  // empty for a dry run without -o
  std::string name;        // its name in its folder, for the folder's outcome
  std::unique_ptr<FileRanges> game;
  FileKind kind = KindUnknown;
  int failure = kExitSuccess;  // not kExitSuccess: it could not be judged (the status), and said so
  bool damaged = false;        // some of its pictures are skipped, and were named
  bool given = false;          // the folder of edits holds pictures of it
  PackOutcome outcome;
  std::vector<std::string> stems;  // for each report of outcome, its picture's name ("BK_003")
  Tally tally;
};

Tally CountVerdicts(const PackOutcome& outcome) {
  Tally tally;
  for (const PictureReport& report : outcome.reports) {
    switch (report.verdict) {
      case PackVerdict::Unchanged: ++tally.unchanged; break;
      case PackVerdict::Rebuilt: ++tally.rebuilt; break;
      case PackVerdict::Refused: ++tally.refused; break;
    }
  }
  return tally;
}

// The game file could not be read where its size said it had bytes: nothing of it can be trusted.
int ReadFailed(const std::string& path) {
  PrintError(Words("v4conv: cannot read {1}: {2}\n", QuotedName(path),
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

// Whether the new file is one of the edited pictures that pack reads for it (by any name, in any
// case), which it would write over. Says so.
bool IsAnEdit(const std::vector<GivenPicture>& given, const std::string& directory,
              const std::string& outputPath) {
  for (const GivenPicture& edit : given) {
    if (edit.refusal.code == RefusalCode::BothForms) continue;  // fileName names two files
    const std::string path = JoinPath(directory, edit.fileName);
    if (!AreSameFile(path, outputPath)) continue;
    PrintError(Words("v4conv: {1} is the edited picture {2}, which pack reads: name a new file\n",
                     QuotedNameWhereNeeded(outputPath), QuotedName(path)));
    return true;
  }
  return false;
}

int Interrupted() {
  FinishCliOutput();
  PrintError(Words("v4conv: interrupted; nothing written\n"));
  return InterruptedExitStatus();
}

// Judges the edits of names for the game file of judged, taking the files it uses out of names:
// its pack is made in memory, nothing is written.
void JudgeGameFile(const CliOptions& options, EditNames& names, JudgedFile& judged) {
  if (!OpenGameFile(judged.gamePath, judged.game)) {
    judged.failure = kExitFailure;
    return;
  }
  judged.kind = KindOfSize(static_cast<int64_t>(judged.game->Size()));
  StopOnInterruptOrShortRead stop(*judged.game);
  const GameCatalog catalog =
      CatalogGameFile(*judged.game, PicturesNamed(names, judged.kind), &stop);
  if (judged.game->Failed()) {
    judged.failure = ReadFailed(judged.gamePath);
    return;
  }
  if (catalog.cancelled || CliInterrupted()) return;
  judged.damaged = ReportDamagedPictures(catalog, judged.gamePath);
  std::vector<GivenPicture> given = CollectEdits(catalog, options.fromDirectory, names);
  if (!judged.outputPath.empty() && IsAnEdit(given, options.fromDirectory, judged.outputPath)) {
    judged.failure = kExitUsage;
    return;
  }
  judged.given = !given.empty();
  if (given.empty()) return;
  for (GivenPicture& edit : given) {
    edit.options = {.mapToNearest = options.mapToNearest,
                    .replacePalette = options.replacePalette,
                    .retile = options.retile,
                    .show = !options.showDirectory.empty()};
  }
  judged.outcome = PackGameFile(*judged.game, catalog, std::move(given), &stop);
  if (judged.game->Failed()) {
    judged.failure = ReadFailed(judged.gamePath);
    return;
  }
  if (judged.outcome.stopped) return;  // interrupted: the caller says so
  for (const PictureReport& report : judged.outcome.reports) {
    const CatalogPicture& picture = catalog.pictures[static_cast<std::size_t>(report.picture)];
    judged.stems.push_back(PictureName(kindPrefixTable[catalog.kind], picture.index));
  }
  judged.tally = CountVerdicts(judged.outcome);
}

// Writes the changes picture of each picture judged into the folder of --show, whatever its
// verdict.
void WriteChangesPictures(const JudgedFile& judged) {
  for (std::size_t r = 0; r < judged.outcome.reports.size(); ++r) {
    const PictureReport& report = judged.outcome.reports[r];
    if (report.changesPng.empty()) continue;
    const std::string name = judged.stems[r] + ".changes.png";
    WriteOutputFile(name, report.changesPng);
  }
}

// One line for each picture that changes or is refused, or had pixels mapped to the nearest colour
// (with verbose, for every picture), the problems of the check, and the files of the game file's
// kind that no picture of it used, all on standard output before the outcome that follows them.
void PrintReports(const JudgedFile& judged, const CliOptions& options, ReportMood mood,
                  EditNames& names) {
  const bool would = mood == ReportMood::WouldBe;
  for (const PictureReport& report : judged.outcome.reports) {
    // A picture given by two files has their names, each quoted, joined (CollectEdits).
    const std::string name = report.refusal.code == RefusalCode::BothForms
                                 ? report.fileName
                                 : QuotedNameWhereNeeded(report.fileName);
    const std::string detail = ReportDetail(report, judged.kind, mood);
    switch (report.verdict) {
      case PackVerdict::Unchanged:
        // --nearest says how many pixels it mapped, also where they map back to the picture as it
        // was (an edit saved with a few colours off, all of them mapped home).
        if (options.verbose || (report.mappedPixels > 0 && !options.quiet)) {
          PrintOut(Words("{1}: unchanged: {2}\n", name, detail));
        }
        break;
      case PackVerdict::Rebuilt:
        if (options.quiet) break;
        PrintOut(would ? Words("{1}: would be rebuilt: {2}\n", name, detail)
                       : Words("{1}: rebuilt: {2}\n", name, detail));
        break;
      case PackVerdict::Refused: PrintOut(Words("{1}: refused: {2}\n", name, detail)); break;
    }
  }
  for (const CheckProblem& problem : judged.outcome.problems) {
    PrintOut(CheckProblemText(problem, judged.kind) + "\n");
  }
  ReportUnusedFiles(names, judged.gamePath, {judged.kind}, options.quiet);
}

// What the run does with the files judged.
struct PackPlan {
  bool dryRun = false;
  bool refusedElsewhere = false;  // a picture of another game file is refused: nothing is written
};

// Writes the game file of judged, when there is something to write and the plan writes, then says
// what was done with it, or would be. Returns its exit status.
int FinishGameFile(JudgedFile& judged, const CliOptions& options, const PackPlan& plan,
                   EditNames& names) {
  if (judged.failure != kExitSuccess) return judged.failure;
  const std::string gameName = QuotedNameWhereNeeded(judged.gamePath);
  const int success = judged.damaged ? kExitFailure : kExitSuccess;
  const Tally& tally = judged.tally;
  const std::string unchanged = Words("{1} unchanged", tally.unchanged);
  const char* pair = Translated("{1}, {2}");
  const PackOutcome& outcome = judged.outcome;
  if (!judged.given) {
    ReportUnusedFiles(names, judged.gamePath, {judged.kind}, options.quiet);
    PrintOut(Words("{1}: nothing to pack: {2} holds no edited picture of it; nothing written\n",
                   gameName, QuotedName(options.fromDirectory)));
    return judged.damaged ? kExitFailure : kExitNothingToPack;
  }
  if (outcome.refused) {
    PrintReports(judged, options, ReportMood::WouldBe, names);
    const std::string counts = JoinWords(
        {CountWords(tally.refused, "{1} picture refused", "{1} pictures refused", tally.refused),
         Words("{1} would be rebuilt", tally.rebuilt), unchanged},
        pair);
    if (outcome.problems.empty()) {
      PrintOut(Words("{1}: nothing written: {2}\n", gameName, counts));
    } else {
      PrintOut(Words("{1}: nothing written: {2}, and the rebuilt file would be wrong\n", gameName,
                     counts));
    }
    return kExitFailure;
  }
  if (tally.rebuilt == 0) {
    PrintReports(judged, options, ReportMood::WouldBe, names);
    PrintOut(CountWords(tally.unchanged,
                        "{1}: nothing to pack: its {2} edited picture is unchanged; nothing "
                        "written\n",
                        "{1}: nothing to pack: its {2} edited pictures are unchanged; nothing "
                        "written\n",
                        gameName, tally.unchanged));
    return judged.damaged ? kExitFailure : kExitNothingToPack;
  }
  const std::string named =
      QuotedNameWhereNeeded(judged.outputPath.empty() ? judged.gamePath : judged.outputPath);
  const std::string wouldBe = JoinWords({Words("{1} rebuilt", tally.rebuilt), unchanged}, pair);
  if (plan.dryRun || plan.refusedElsewhere) {
    PrintReports(judged, options, ReportMood::WouldBe, names);
    if (plan.refusedElsewhere) {
      PrintOut(Words(
          "{1}: would be written: {2}; nothing written, since pictures of other game files are "
          "refused\n",
          named, wouldBe));
    } else if (!options.quiet) {
      PrintOut(Words("{1}: would be written: {2}; a dry run, nothing written\n", named, wouldBe));
    }
    return plan.refusedElsewhere ? kExitFailure : success;
  }
  const CliError error =
      WriteWholeFile(judged.outputPath, ChangedGameFile(*judged.game, outcome.changes));
  if (error.Failed()) {
    PrintReports(judged, options, ReportMood::WouldBe, names);
    PrintError(Words("v4conv: cannot write {1}: {2}\n", QuotedName(judged.outputPath),
                     CliErrorText(error)));
    judged.failure = kExitFailure;
    return kExitFailure;
  }
  PrintReports(judged, options, ReportMood::Done, names);
  if (!options.quiet) {
    const std::string counts = JoinWords(
        {CountWords(tally.rebuilt, "{1} picture rebuilt", "{1} pictures rebuilt", tally.rebuilt),
         unchanged},
        pair);
    PrintOut(Words("wrote {1}: {2}\n", QuotedName(judged.outputPath), counts));
  }
  return success;
}

// Opens the folder of --show for the changes pictures, which are written as convert's files are.
// Returns false, after saying why, when it cannot be used.
bool UseShowFolder(const CliOptions& options) {
  if (options.showDirectory.empty()) return true;
  if (!SetOutputDirectory(options.showDirectory)) return false;
  RemoveLeftTemporaries(options.showDirectory, options.quiet);
  ConfigureCliHost({.action = PictureAction::Write, .verbose = options.verbose});
  return true;
}

// Checks, before anything is judged, that the new file can be written where -o names it: not the
// game file itself (a usage error), not a folder, in a folder that exists. Returns the exit status
// of what is wrong, after saying it, or kExitSuccess.
int CheckOutputFile(const std::string& gamePath, const std::string& output, bool dryRun) {
  if (output.empty()) return kExitSuccess;
  if (AreSameFile(gamePath, output)) {
    PrintError(
        Words("v4conv: {1} is the game file itself, which pack never changes: name a new file\n",
              QuotedName(output)));
    return kExitUsage;
  }
  if (dryRun) return kExitSuccess;
  if (IsDirectory(output)) {
    PrintError(Words("v4conv: cannot write {1}: it is a folder, and -o names the new game file\n",
                     QuotedName(output)));
    return kExitFailure;
  }
  const std::string folder = FolderOf(output);
  if (!folder.empty() && !IsDirectory(folder)) {
    PrintError(Words("v4conv: cannot write {1}: the folder {2} does not exist\n",
                     QuotedName(output), QuotedName(folder)));
    return kExitFailure;
  }
  // As cp refuses them: a device, a FIFO, a file the user may not write.
  if (const CliError error = CheckReplaceable(output); error.Failed()) {
    PrintError(Words("v4conv: cannot write {1}: {2}\n", QuotedName(output), CliErrorText(error)));
    return kExitFailure;
  }
  return kExitSuccess;
}

int CheckFromDirectory(const CliOptions& options) {
  if (IsDirectory(options.fromDirectory)) return kExitSuccess;
  PrintError(Words("v4conv: {1} is not a directory of edited pictures\n",
                   QuotedName(options.fromDirectory)));
  return kExitFailure;
}

// pack GAMEFILE --from EDITS -o NEWFILE.
int PackOneFile(const CliOptions& options) {
  JudgedFile judged;
  judged.gamePath = options.files[0];
  judged.outputPath = options.outputFile;
  for (const int status : {CheckOutputFile(judged.gamePath, judged.outputPath, options.dryRun),
                           CheckFromDirectory(options)}) {
    if (status != kExitSuccess) return status;
  }
  if (!UseShowFolder(options)) return kExitFailure;
  EditNames names;
  if (!ReadEditNames(options.fromDirectory, names)) return kExitFailure;
  if (!options.dryRun) RemoveLeftTemporaries(FolderOf(judged.outputPath), options.quiet);
  JudgeGameFile(options, names, judged);
  if (CliInterrupted()) return Interrupted();
  WriteChangesPictures(judged);
  const int status = FinishGameFile(judged, options, {.dryRun = options.dryRun}, names);
  const JobTally shown = FinishCliOutput();
  if (status == kExitSuccess && shown.AnyFailure()) return kExitFailure;
  return status;
}

// The line that ends the folder form: what was done with its game files, or would be.
void PrintFolderOutcome(const CliOptions& options, const std::vector<JudgedFile>& judged,
                        bool refused) {
  Tally total;
  std::vector<std::string> refusedIn;
  std::vector<std::string> written;  // written, or that would be
  for (const JudgedFile& file : judged) {
    total.Add(file.tally);
    if (file.failure != kExitSuccess || !file.given) continue;
    if (file.outcome.refused) {
      refusedIn.push_back(QuotedName(file.name));
    } else if (file.tally.rebuilt > 0) {
      written.push_back(QuotedName(file.name));
    }
  }
  const char* list = Translated("{1} and {2}");
  const char* pair = Translated("{1}, {2}");
  const std::string folder = QuotedNameWhereNeeded(options.files[0]);
  const std::string unchanged = Words("{1} unchanged", total.unchanged);
  if (refused) {
    const std::string counts = JoinWords(
        {CountWords(total.refused, "{1} picture refused in {2}", "{1} pictures refused in {2}",
                    total.refused, JoinWords(refusedIn, list)),
         Words("{1} would be rebuilt", total.rebuilt), unchanged},
        pair);
    if (written.empty()) {
      PrintOut(Words("{1}: nothing written: {2}\n", folder, counts));
    } else {
      PrintOut(Words("{1}: nothing written: {2}; {3} would have been written\n", folder, counts,
                     JoinWords(written, list)));
    }
    return;
  }
  if (options.quiet) return;
  if (options.dryRun) {
    PrintOut(CountWords(
        written.size(), "{1}: {2} game file would be written: {3}; a dry run, nothing written\n",
        "{1}: {2} game files would be written: {3}; a dry run, nothing written\n", folder,
        written.size(), JoinWords({Words("{1} rebuilt", total.rebuilt), unchanged}, pair)));
    return;
  }
  std::size_t done = 0;
  for (const JudgedFile& file : judged) {
    done += file.failure == kExitSuccess && file.given && file.tally.rebuilt > 0 ? 1 : 0;
  }
  PrintOut(CountWords(
      done, "{1}: {2} game file written into {3}: {4}\n",
      "{1}: {2} game files written into {3}: {4}\n", folder, done, QuotedName(options.outputFile),
      JoinWords(
          {CountWords(total.rebuilt, "{1} picture rebuilt", "{1} pictures rebuilt", total.rebuilt),
           unchanged},
          pair)));
}

// pack GAMEDIR --from EDITS -o NEWDIR: every game file of GAMEDIR that has edits is judged first,
// and only when no picture of any of them is refused is each written into NEWDIR under its own
// name.
int PackFolder(const CliOptions& options) {
  const std::string& folder = options.files[0];
  if (!options.outputFile.empty() && AreSameFile(folder, options.outputFile)) {
    PrintError(
        Words("v4conv: {1} is the folder of the game files, which pack never changes: name "
              "another folder\n",
              QuotedName(options.outputFile)));
    return kExitUsage;
  }
  if (const int status = CheckFromDirectory(options); status != kExitSuccess) return status;
  if (!options.dryRun && !IsDirectory(options.outputFile)) {
    PrintError(
        Words("v4conv: {1} is not a folder: with a folder of game files, -o names the folder to "
              "write the new ones into\n",
              QuotedName(options.outputFile)));
    return kExitFailure;
  }
  std::vector<GameInput> inputs;
  if (!FindGameInputs({folder}, inputs)) return kExitFailure;
  EditNames names;
  if (!ReadEditNames(options.fromDirectory, names)) return kExitFailure;
  const std::size_t nameStart = JoinPath(folder, "").size();
  std::vector<JudgedFile> judged;
  bool unopened = false;  // a file of the folder named as a game file could not be opened
  for (const GameInput& input : inputs) {
    if (input.openError.Failed()) {
      PrintError(Words("v4conv: cannot open {1}: {2}\n", QuotedName(input.path),
                       CliErrorText(input.openError)));
      unopened = true;
      continue;
    }
    if (PicturesNamed(names, input.kind).empty()) continue;
    JudgedFile& file = judged.emplace_back();
    file.gamePath = input.path;
    file.name = input.path.substr(nameStart);
    if (!options.outputFile.empty()) file.outputPath = JoinPath(options.outputFile, file.name);
    if (const int status = CheckOutputFile(file.gamePath, file.outputPath, options.dryRun);
        status != kExitSuccess) {
      return status;
    }
  }
  if (!UseShowFolder(options)) return kExitFailure;
  if (!options.dryRun) RemoveLeftTemporaries(options.outputFile, options.quiet);
  bool refused = false;
  for (JudgedFile& file : judged) {
    JudgeGameFile(options, names, file);
    if (CliInterrupted()) return Interrupted();
    WriteChangesPictures(file);
    refused = refused || file.outcome.refused;
  }
  bool anyPacked = false;
  bool anyFailure = false;
  for (JudgedFile& file : judged) {
    const int status = FinishGameFile(
        file, options,
        {.dryRun = options.dryRun, .refusedElsewhere = refused && !file.outcome.refused}, names);
    anyPacked = anyPacked || status == kExitSuccess;
    anyFailure = anyFailure || status == kExitFailure;
  }
  ReportUnusedFiles(names, folder, {KindBK, KindBU, KindFC, KindPR, KindTB}, options.quiet);
  anyFailure = FinishCliOutput().AnyFailure() || anyFailure || unopened;
  if (!anyPacked && !refused) {
    PrintOut(
        Words("{1}: nothing to pack: no edited picture in {2} changes a game file of it; nothing "
              "written\n",
              QuotedNameWhereNeeded(folder), QuotedName(options.fromDirectory)));
    return anyFailure ? kExitFailure : kExitNothingToPack;
  }
  PrintFolderOutcome(options, judged, refused);
  return anyFailure ? kExitFailure : kExitSuccess;
}

}  // namespace

int RunPackCommand(const CliOptions& options) {
  InstallCancelHandlers();
  if (IsDirectory(options.files[0])) return PackFolder(options);
  return PackOneFile(options);
}
