#include "cli/CliHost.h"

#include <cstdint>

#include "cli/CliSystem.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "extract/ExtractFile.h"
#include "output/OutputName.h"
#include "output/WritePng.h"

namespace {

struct CliSession {
  PictureAction action = PictureAction::Write;
  bool progressBar = false;
  bool barShown = false;      // a bar is on the terminal's last line and must be cleared
  std::string inputPath;
  std::string outputDirectory;  // what messages put before an output name: DIR/, or empty
  SystemFile inputFile = kNoFile;
  uint64_t inputPosition = 0;  // where the next read starts: reads are positioned, not seeked
  CliError outputError;       // why the last output failed; none when no reason is known
  int32_t index = 0;          // the job's current step, as the core last reported it
  int32_t total = 0;          // the job's number of steps; 0 before the first report
  PictureCollector* collector = nullptr;  // also gets every picture shown or skipped, when set
  JobTally tally;
};

CliSession session;

void ClearProgressBar() {
  if (!session.barShown) return;
  ClearTerminalLine();
  session.barShown = false;
}

// Reports the files that the writers could not complete after they were handed over, counts them
// in the job's tally and returns how many there were.
int ReportLateFailures() {
  const std::vector<LateFailure> failures = OutputWriterTakeFailures();
  for (const LateFailure& failure : failures) {
    ++session.tally.notWritten;
    ClearProgressBar();
    PrintError("v4conv: cannot write %s%s: %s\n", session.outputDirectory.c_str(),
               failure.path.c_str(), CliErrorText(failure.error).c_str());
  }
  return static_cast<int>(failures.size());
}

}  // namespace

CliError SetCliOutputDirectory(const std::string& directory) {
  const CliError error = OutputWriterUseDirectory(directory);
  if (error.Failed()) return error;
  session.outputDirectory = JoinPath(directory, "");
  return {};
}

void ConfigureCliHost(PictureAction action, bool progressBar) {
  session.action = action;
  session.progressBar = progressBar;
}

void CollectPictures(PictureCollector* collector) { session.collector = collector; }

JobTally RunCliJob(const std::string& path) {
  session.tally = JobTally{};
  session.inputPath = path;
  session.index = 0;
  session.total = 0;
  session.inputPosition = 0;
  if (IsDirectory(path)) {
    PrintError("v4conv: %s is a directory\n", path.c_str());
    session.tally.inputFailed = true;
    return session.tally;
  }
  const CliError error = OpenFileForReading(path, session.inputFile);
  if (error.Failed()) {
    PrintError("v4conv: cannot open %s: %s\n", path.c_str(), CliErrorText(error).c_str());
    session.tally.inputFailed = true;
    return session.tally;
  }
  ExtractFile();
  ReportLateFailures();
  ClearProgressBar();
  CloseOpenFile(session.inputFile);
  session.inputFile = kNoFile;
  return session.tally;
}

int FinishCliOutput() {
  OutputWriterStop();
  return ReportLateFailures();
}

int64_t HostInputSize() { return SizeOfOpenFile(session.inputFile); }

int HostInputSeek(uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return -1;
  session.inputPosition = offset;
  return 0;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  const std::size_t done = ReadFileAt(session.inputFile, session.inputPosition, destination, count);
  session.inputPosition += done;
  return done;
}

// The output writer creates the file, in the output directory and under a temporary name until it
// is complete, on POSIX later and on a thread of its own: a file that cannot be created is told
// like one whose writes fail, at a later write, at the close, or as a late failure.
int HostOutputCreate(const char* name) {
  ReportLateFailures();
  session.outputError = {};
  OutputWriterOpen(name);
  return 0;
}

// The bytes go to the output writer, which on POSIX puts them on disk while the job goes on.
int HostOutputWrite(const void* bytes, std::size_t count) {
  const CliError error = OutputWriterAppend(bytes, count);
  if (!error.Failed()) return 0;
  session.outputError = error;
  return -1;
}

// A kept file is renamed into place once the writer has written it; should that fail, it is
// reported as a late failure, at the next file or at the end of the job.
int HostOutputClose(int keep) {
  const CliError error = OutputWriterFinish(keep != 0);
  if (error.Failed()) session.outputError = error;
  return keep != 0 && !error.Failed() ? 0 : -1;
}

namespace {

// Redraws the bar: the step of the job and, since BU.BIN and FC.BIN count their whole walk as one
// step, the number of pictures done so far.
void DrawProgressBar() {
  if (!session.progressBar || session.total <= 0) return;
  constexpr int kBarWidth = 30;
  const int filled = static_cast<int>(int64_t{kBarWidth} * session.index / session.total);
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  ClearTerminalLine();
  PrintError("[%s] %04d/%04d %s: %d pictures", bar, session.index, session.total,
             session.inputPath.c_str(), session.tally.pictures);
  session.barShown = true;
}

}  // namespace

void HostReportProgress(int32_t index, int32_t total) {
  session.index = index;
  session.total = total;
  DrawProgressBar();
}

void HostShowPicture(const PictureFacts& picture) {
  ++session.tally.pictures;
  if (session.collector != nullptr) session.collector->Shown(picture);
  const bool pngForm = HasPngForm(picture.width, picture.height);
  char suffix[4];
  FormatIndexSuffix(picture.index, suffix);
  if (session.action != PictureAction::List) {
    if (session.action == PictureAction::Write && converterState.outputFormat == OutputPng &&
        !pngForm) {
      // Not a failure: the picture is sound, it only has nothing for a PNG file to hold.
      ClearProgressBar();
      PrintError("v4conv: %s: picture %d (%s%s) has no PNG form: it has no pixels (%d x %d)\n",
                 session.inputPath.c_str(), picture.index, picture.prefix, suffix, picture.width,
                 picture.height);
    }
    DrawProgressBar();
    return;
  }
  ClearProgressBar();
  // The BMP form, then the PNG form: PNG keeps alpha that BMP blends or drops.
  PrintOut("%s%s.BMP %d %d %d-bit %s ", picture.prefix, suffix, picture.width, picture.height,
           picture.bmpBitCount, picture.translucent ? "translucent" : "opaque");
  if (pngForm) {
    PrintOut("%s%s.png %d-bit %s\n", picture.prefix, suffix, picture.colorCount == 16 ? 4 : 8,
             picture.pngTranslucent ? "translucent" : "opaque");
  } else {
    PrintOut("no PNG: no pixels\n");
  }
}

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  ++session.tally.skipped;
  if (session.collector != nullptr) session.collector->Skipped(prefix, index, fault);
  ClearProgressBar();
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  PrintError("v4conv: %s: picture %d (%s%s) skipped: %s\n", session.inputPath.c_str(), index,
             prefix, suffix, FaultText(fault));
}

void HostOutputFailed(const char* name) {
  ++session.tally.notWritten;
  ClearProgressBar();
  const char* directory = session.outputDirectory.c_str();
  if (!session.outputError.Failed()) {
    PrintError("v4conv: cannot write %s%s\n", directory, name);
  } else {
    PrintError("v4conv: cannot write %s%s: %s\n", directory, name,
               CliErrorText(session.outputError).c_str());
  }
}

void HostInputUnrecognised(int64_t size) {
  session.tally.inputFailed = true;
  ClearProgressBar();
  if (size < 0) {
    PrintError("v4conv: %s: its size cannot be read, so it is not a known game file\n",
               session.inputPath.c_str());
    return;
  }
  PrintError(
      "v4conv: %s: not a known game file: its size, %lld bytes, is that of none of "
      "BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
      session.inputPath.c_str(), static_cast<long long>(size));
}

int HostCancelled() { return CliInterrupted(); }
