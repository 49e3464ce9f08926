#include "cli/CliHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "cli/CliSystem.h"
#include "cli/DisplayColumns.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "core/QuotedName.h"
#include "core/Words.h"
#include "extract/ExtractFile.h"
#include "extract/SpriteFileLayout.h"
#include "output/OutputName.h"
#include "output/WritePng.h"

namespace {

struct CliSession {
  HostSettings settings;
  bool barShown = false;  // a bar is on the terminal's last line and must be cleared
  std::string inputPath;
  std::string outputDirectory;       // what messages put before an output name: DIR/, or empty
  SystemFile inputFile = kNoFile;    // the job's input, which its GameInput owns
  int64_t inputSize = 0;             // bytes, as the input had when it was opened; -1 if unknown
  uint64_t inputPosition = 0;        // where the next read starts: reads are positioned, not seeked
  uint64_t furthestRead = 0;         // how far into the input the job has read: the progress of
                                     // BU.BIN and FC.BIN, whose pictures are not counted ahead
  FileKind inputKind = KindUnknown;  // by its size: whether pictures or bytes are the progress
  int32_t stepsDone = 0;     // pictures the job has shown or skipped: the progress of the others
  int32_t stepTotal = 0;     // the pictures of the input, as its walk counts them; 0 unknown
  int jobPictures = 0;       // pictures the job has shown
  int countsColumns = 0;     // the widest the bar's counts can be in this job
  std::string drawnLine;     // the bar as it is on the terminal; empty when none is
  std::string outputName;    // the name of the open output file
  uint64_t outputBytes = 0;  // the bytes handed over for it
  bool discarding = false;   // the open output is an existing file that -n keeps
  bool stopped = false;      // the output directory failed for every further write
  std::map<std::string, uint64_t> handedOver;  // files on their way to disk, and their bytes
  PictureCollector* collector = nullptr;       // also gets every picture shown or skipped, when set
  JobTally tally;
};

CliSession session;

void ClearProgressBar() {
  session.drawnLine.clear();
  if (!session.barShown) return;
  ClearTerminalLine();
  session.barShown = false;
}

// Says why name could not be written, unless the output directory has already stopped the run:
// every file after that meets the same failure, which was said once. A failure that every further
// write would meet stops the run.
void ReportOutputFailure(const std::string& name, CliError error) {
  ++session.tally.notWritten;
  if (session.stopped) return;
  ClearProgressBar();
  const std::string path = QuotedName(session.outputDirectory + name);
  if (!error.Failed()) {
    PrintError(Words("v4conv: cannot write {1}\n", path));
    return;
  }
  if (StopsEveryWrite(error)) {
    session.stopped = true;
    PrintError(
        Words("v4conv: cannot write {1}: {2}; stopped, since no further file can be written there "
              "(every file written before is whole)\n",
              path, CliErrorText(error)));
    return;
  }
  PrintError(Words("v4conv: cannot write {1}: {2}\n", path, CliErrorText(error)));
}

// Takes what became of the files that the writers are done with: one that is whole under its name
// is named with -v, one that could not be completed after it was handed over is reported and
// taken out of the tally.
void TakeFileOutcomes() {
  for (const FileOutcome& outcome : OutputWriterTakeOutcomes()) {
    const auto handed = session.handedOver.find(outcome.path);
    const uint64_t bytes = handed != session.handedOver.end() ? handed->second : 0;
    if (handed != session.handedOver.end()) session.handedOver.erase(handed);
    if (!outcome.error.Failed()) {
      if (session.settings.verbose) {
        ClearProgressBar();
        PrintOut(session.outputDirectory + outcome.path + "\n");
      }
      continue;
    }
    --session.tally.written;
    session.tally.bytes -= bytes;
    ReportOutputFailure(outcome.path, outcome.error);
  }
}

// The picture of index is done, shown or skipped: a step of the walk's count.
void PictureDone(int32_t index) { session.stepsDone = std::max(session.stepsDone, index + 1); }

// The counts of the bar: how far the job is, in percent, and the pictures it has shown.
std::string BarCounts(int percent, int pictures) {
  char percentText[8];
  std::snprintf(percentText, sizeof percentText, "%3d", percent);
  return CountWords(pictures, "{1}% {2} picture", "{1}% {2} pictures", percentText, pictures);
}

// How far the job is, in percent: of the pictures done where the walk counts them ahead (BK.AFS,
// PR.BIN, TB.BIN), else of the bytes read (BU.BIN and FC.BIN, whose pictures are known only by
// walking). -1 when neither is known.
int ProgressPercent() {
  if (session.inputKind == KindBU || session.inputKind == KindFC) {
    if (session.inputSize <= 0) return -1;
    const auto size = static_cast<uint64_t>(session.inputSize);
    return static_cast<int>(std::min(session.furthestRead, size) * 100 / size);
  }
  if (session.stepTotal <= 0) return -1;
  return static_cast<int>(int64_t{std::min(session.stepsDone, session.stepTotal)} * 100 /
                          session.stepTotal);
}

// The most pictures the job can show, for the width of the counts: for a sprite file one for each
// record of the least length, else the walk's count.
int MostPictures() {
  if (session.inputKind == KindBU || session.inputKind == KindFC) {
    return static_cast<int>(std::max<int64_t>(session.inputSize, 0) /
                            static_cast<int64_t>(kRecordHead));
  }
  return session.stepTotal;
}

// Draws the bar: how far the job is and how many pictures it has shown, then the name of its file,
// within the terminal's width less one column (a line that fills the last column would wrap on
// some terminals). The bar keeps its width for the whole job, whatever the counts become, and the
// terminal is written to only when the line changes.
void DrawProgressBar() {
  if (!session.settings.progressBar) return;
  const int percent = ProgressPercent();
  if (percent < 0) return;
  const int columns = TerminalColumns() - 1;
  if (session.countsColumns == 0) {
    for (const int pictures : {0, 1, MostPictures()}) {
      session.countsColumns =
          std::max(session.countsColumns, DisplayColumns(BarCounts(100, pictures)));
    }
  }
  const int countWidth = session.countsColumns;
  if (countWidth > columns) return;
  std::string counts = BarCounts(percent, session.jobPictures);
  counts.append(static_cast<std::size_t>(std::max(0, countWidth - DisplayColumns(counts))), ' ');
  // A bar of up to 30 columns between brackets, where it leaves room for the counts.
  const int barWidth = std::min(30, (columns - countWidth) / 2 - 3);
  std::string line;
  if (barWidth >= 5) {
    const int filled = barWidth * percent / 100;
    line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), '.') + "] ";
  }
  line += counts;
  const std::size_t slash = session.inputPath.find_last_of("/\\");
  const std::string name =
      slash == std::string::npos ? session.inputPath : session.inputPath.substr(slash + 1);
  const int room = columns - DisplayColumns(line) - 1;
  if (room > 0) line += " " + CutToColumns(QuotedNameWhereNeeded(name), room);
  if (line == session.drawnLine) return;
  ClearTerminalLine();
  PrintError(line);
  session.drawnLine = line;
  session.barShown = true;
}

}  // namespace

CliError SetCliOutputDirectory(const std::string& directory) {
  const CliError error = OutputWriterUseDirectory(directory);
  if (error.Failed()) return error;
  session.outputDirectory = JoinPath(directory, "");
  return {};
}

void ConfigureCliHost(const HostSettings& settings) {
  session.settings = settings;
  session.tally = JobTally{};
}

void CollectPictures(PictureCollector* collector) { session.collector = collector; }

bool CliOutputStopped() { return session.stopped; }

JobTally RunCliJob(GameInput& input) {
  ++session.tally.jobs;
  session.inputPath = input.path;
  session.inputPosition = 0;
  session.furthestRead = 0;
  session.inputSize = 0;
  session.inputKind = input.kind;
  session.stepsDone = 0;
  session.stepTotal = 0;
  session.jobPictures = 0;
  session.countsColumns = 0;
  if (input.openError.Failed()) {
    PrintError(Words("v4conv: cannot open {1}: {2}\n", QuotedName(input.path),
                     CliErrorText(input.openError)));
    ++session.tally.inputsFailed;
    return session.tally;
  }
  session.inputFile = input.file.Get();
  session.inputSize = input.size;
  if (input.kind != KindUnknown) ++session.tally.gameFiles;
  ExtractFile();
  TakeFileOutcomes();
  ClearProgressBar();
  input.file.Close();
  session.inputFile = kNoFile;
  return session.tally;
}

JobTally FinishCliOutput() {
  OutputWriterStop();
  TakeFileOutcomes();
  return session.tally;
}

// The size that told the input's kind when it was opened.
int64_t HostInputSize() { return session.inputSize; }

int HostInputSeek(uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return -1;
  session.inputPosition = offset;
  return 0;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  const std::size_t done = ReadFileAt(session.inputFile, session.inputPosition, destination, count);
  session.inputPosition += done;
  session.furthestRead = std::max(session.furthestRead, session.inputPosition);
  return done;
}

// The output writer creates the file, in the output directory and under a temporary name until it
// is complete, on POSIX later and on a thread of its own: a file that cannot be created is told
// like one whose writes fail, at a later write, at the close, or as a late failure. With -n an
// existing file of the name is kept: the picture's bytes go nowhere.
int HostOutputCreate(const char* name, SystemError&) {
  TakeFileOutcomes();
  session.outputName = name;
  session.outputBytes = 0;
  session.discarding = session.settings.noClobber && OutputFileExists(name);
  if (!session.discarding) OutputWriterOpen(name);
  return 0;
}

// The bytes go to the output writer, which on POSIX puts them on disk while the job goes on.
int HostOutputWrite(const void* bytes, std::size_t count, SystemError& error) {
  if (session.discarding) return 0;
  const CliError failure = OutputWriterAppend(bytes, count);
  session.outputBytes += count;
  if (!failure.Failed()) return 0;
  error = AsSystemError(failure);
  return -1;
}

// A kept file is renamed into place once the writer has written it: it is named (-v) once it is
// there, and should that fail it is reported then, at a later file or at the end of the job.
int HostOutputClose(int keep, SystemError& error) {
  if (session.discarding) {
    session.discarding = false;
    if (keep == 0) return -1;
    ++session.tally.kept;
    return 0;
  }
  const CliError failure = OutputWriterFinish(keep != 0);
  if (failure.Failed()) error = AsSystemError(failure);
  if (keep == 0 || failure.Failed()) return -1;
  ++session.tally.written;
  session.tally.bytes += session.outputBytes;
  session.handedOver[session.outputName] = session.outputBytes;
  return 0;
}

void HostReportProgress(int32_t index, int32_t total) {
  session.stepsDone = std::max(session.stepsDone, index);
  if (total != session.stepTotal) session.countsColumns = 0;
  session.stepTotal = total;
  DrawProgressBar();
}

void HostShowPicture(const PictureFacts& picture) {
  ++session.tally.pictures;
  ++session.jobPictures;
  PictureDone(picture.index);
  if (session.collector != nullptr) session.collector->Shown(picture);
  if (session.settings.action == PictureAction::Write && converterState.outputFormat == OutputPng &&
      !HasPngForm(picture.width, picture.height)) {
    // Not a failure: the picture is sound, it only has nothing for a PNG file to hold.
    ClearProgressBar();
    PrintError(
        Words("v4conv: {1}: picture {2} ({3}) has no PNG form: it has no pixels ({4} x {5})\n",
              QuotedNameWhereNeeded(session.inputPath), picture.index,
              PictureName(picture.prefix, picture.index), picture.width, picture.height));
  }
  DrawProgressBar();
}

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  ++session.tally.skipped;
  if (session.collector != nullptr) session.collector->Skipped(prefix, index, fault);
  ClearProgressBar();
  PrintError(Words("v4conv: {1}: picture {2} ({3}) skipped: {4}\n",
                   QuotedNameWhereNeeded(session.inputPath), index, PictureName(prefix, index),
                   FaultText(fault)));
  PictureDone(index);
  DrawProgressBar();
}

void HostOutputFailed(const char* name, const SystemError& error) {
  ReportOutputFailure(name, AsCliError(error));
}

void HostInputUnrecognised(int64_t size) {
  ++session.tally.inputsFailed;
  ClearProgressBar();
  if (size < 0) {
    PrintError(Words("v4conv: {1}: its size cannot be read, so it is not a known game file\n",
                     QuotedNameWhereNeeded(session.inputPath)));
    return;
  }
  PrintError(
      Words("v4conv: {1}: not a known game file: its size, {2} bytes, is that of none "
            "of BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
            QuotedNameWhereNeeded(session.inputPath), size));
}

// The job stops at an interrupt, and once the output directory has failed for every write.
int HostCancelled() { return CliInterrupted() != 0 || session.stopped ? 1 : 0; }
