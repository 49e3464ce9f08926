#include "cli/PackCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "core/ConverterState.h"
#include "pack/GameCatalog.h"
#include "pack/PackGameFile.h"
#include "pack/ReadEditedPicture.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 2;
constexpr int kExitInterrupted = 130;

// No picture file of the game comes near this; a larger file is not read.
constexpr std::size_t kLargestPictureFile = 64u << 20;

// Reads the whole regular file at path into bytes. Returns an empty string, or why it failed.
std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > largest) {
    problem = "it is too large";
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t part = read(fd, bytes.data() + done, bytes.size() - done);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) {
        problem = part < 0 ? std::strerror(errno) : "it ended while it was read";
        break;
      }
      done += static_cast<std::size_t>(part);
    }
  }
  close(fd);
  return problem;
}

// Writes bytes to path through a temporary file beside it, renamed over path once complete and on
// disk. Returns an empty string, or why it failed; then nothing is left behind.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path target(path);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file private; give it the permissions an ordinary new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::string problem;
  std::size_t done = 0;
  while (problem.empty() && done < bytes.size()) {
    const ssize_t part = write(fd, bytes.data() + done, bytes.size() - done);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) problem = part < 0 ? std::strerror(errno) : "nothing more could be written";
    if (part > 0) done += static_cast<std::size_t>(part);
  }
  if (problem.empty() && fsync(fd) != 0) problem = std::strerror(errno);
  if (close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  if (problem.empty() && rename(temporary.c_str(), path.c_str()) != 0)
    problem = std::strerror(errno);
  if (!problem.empty()) unlink(temporary.c_str());
  return problem;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The regular files of directory, by name.
std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.is_regular_file(error)) names.insert(entry.path().filename().string());
  }
  return names;
}

// The edited pictures in directory for the pictures of catalog. A picture given both as .BMP and
// as .png is refused: which one is meant cannot be told.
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
      edit.file.problem = "both are in " + directory + ": keep the one to put back";
    } else {
      std::vector<uint8_t> bytes;
      const std::string path = (std::filesystem::path(directory) / edit.fileName).string();
      const std::string problem = ReadWholeFile(path, kLargestPictureFile, bytes);
      edit.file = problem.empty() ? ReadEditedPicture(edit.fileName, bytes)
                                  : EditedPictureFile{"it cannot be read: " + problem, {}};
    }
    given.push_back(std::move(edit));
  }
  return given;
}

void PrintReport(const PictureReport& report, bool dryRun) {
  switch (report.verdict) {
    case PackVerdict::Unchanged:
      std::printf("%s: unchanged: %s\n", report.fileName.c_str(), report.detail.c_str());
      break;
    case PackVerdict::Rebuilt:
      std::printf("%s: %s: %s\n", report.fileName.c_str(), dryRun ? "would be rebuilt" : "rebuilt",
                  report.detail.c_str());
      break;
    case PackVerdict::Refused:
      std::printf("%s: refused: %s\n", report.fileName.c_str(), report.detail.c_str());
      break;
  }
}

}  // namespace

int RunPackCommand(const CliOptions& options) {
  const std::string& gamePath = options.files[0];
  const std::string& directory = options.fromDirectory;
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "v4conv: %s is not a directory of edited pictures\n", directory.c_str());
    return kExitFailure;
  }
  if (!options.dryRun && SameFile(gamePath, options.outputFile)) {
    std::fprintf(stderr,
                 "v4conv: %s is the game file itself, which pack never changes: name a new file\n",
                 options.outputFile.c_str());
    return kExitFailure;
  }
  std::vector<uint8_t> game;
  // The largest game file, BK.AFS, is 48,777,216 bytes; a larger file is none of them.
  const std::string readProblem = ReadWholeFile(gamePath, 0x2E84800, game);
  if (!readProblem.empty()) {
    std::fprintf(stderr, "v4conv: cannot read %s: %s\n", gamePath.c_str(), readProblem.c_str());
    return kExitFailure;
  }

  ResetConverterState();
  InstallCancelHandlers();
  const GameCatalog catalog = CatalogGameFile(game);
  if (catalog.kind == KindUnknown) {
    std::fprintf(stderr,
                 "v4conv: %s: not a known game file: its size, %zu bytes, is that of none of "
                 "BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN\n",
                 gamePath.c_str(), game.size());
    return kExitFailure;
  }
  if (catalog.cancelled || CliInterrupted()) {
    std::fputs("v4conv: interrupted; nothing written\n", stderr);
    return kExitInterrupted;
  }

  bool damaged = false;
  for (const CatalogPicture& picture : catalog.pictures) {
    if (picture.fault == Fault::None) continue;
    damaged = true;
    std::fprintf(stderr, "v4conv: %s: picture %d (%s) skipped: %s; it is kept as it was\n",
                 gamePath.c_str(), picture.index, PictureStem(catalog.kind, picture.index).c_str(),
                 FaultText(picture.fault));
  }

  std::set<std::string> names = FilesIn(directory);
  std::vector<GivenPicture> given = CollectEdits(catalog, directory, names);
  const std::string prefix = kindPrefixTable[catalog.kind];
  for (const std::string& name : names) {
    // A file named like this kind's pictures that matches none of them is most likely a mistake.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::fprintf(stderr, "v4conv: %s: no picture of %s has that name; it is not used\n",
                 name.c_str(), gamePath.c_str());
  }
  const std::size_t givenCount = given.size();
  const PackOutcome outcome = PackGameFile(game, catalog, std::move(given));
  if (CliInterrupted()) {
    std::fputs("v4conv: interrupted; nothing written\n", stderr);
    return kExitInterrupted;
  }

  int rebuilt = 0;
  int unchanged = 0;
  int refused = 0;
  for (const PictureReport& report : outcome.reports) {
    PrintReport(report, options.dryRun);
    rebuilt += report.verdict == PackVerdict::Rebuilt;
    unchanged += report.verdict == PackVerdict::Unchanged;
    refused += report.verdict == PackVerdict::Refused;
  }
  for (const std::string& problem : outcome.problems) {
    std::fprintf(stderr, "v4conv: %s\n", problem.c_str());
  }
  if (givenCount == 0)
    std::printf("no edited pictures of %s in %s\n", gamePath.c_str(), directory.c_str());

  if (outcome.refused) {
    std::fprintf(stderr, "v4conv: nothing written: %d of %zu pictures cannot be put back%s\n",
                 refused, givenCount,
                 outcome.problems.empty() ? "" : ", and the rebuilt file would be wrong");
    return kExitFailure;
  }
  if (options.dryRun) {
    std::printf("dry run: %d pictures would be rebuilt, %d are unchanged; nothing written\n",
                rebuilt, unchanged);
    return damaged ? kExitFailure : kExitSuccess;
  }
  const std::string writeProblem = WriteWholeFile(options.outputFile, outcome.packed);
  if (!writeProblem.empty()) {
    std::fprintf(stderr, "v4conv: cannot write %s: %s\n", options.outputFile.c_str(),
                 writeProblem.c_str());
    return kExitFailure;
  }
  std::printf("wrote %s: %d pictures rebuilt, %d unchanged\n", options.outputFile.c_str(), rebuilt,
              unchanged);
  return damaged ? kExitFailure : kExitSuccess;
}
