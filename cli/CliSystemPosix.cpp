// cli/CliSystem.h on POSIX systems, in the order of the header: the words of a code; files read;
// paths and directories; the calls of a written file, which the write-behind of the output files
// (OutputWriterPosix.cpp) shares; whole files; the standard streams and the terminal; the cancel;
// the user's language; the processors. Paths are the UTF-8 strings they are, and every failure is
// its errno.
#include "cli/CliSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <libintl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "cli/CliSystemParts.h"
#include "core/Words.h"

std::string SystemCodeText(int code) { return std::strerror(code); }

// ---- Files read.

CliError OpenFileForReading(const std::string& path, SystemFile& file) {
  file = kNoFile;
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then refused; on a
  // regular file it changes nothing.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return SystemFailure(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return OwnFailure(CliReason::NotARegularFile);
  }
  file = fd;
  return {};
}

int64_t SizeOfOpenFile(SystemFile file) {
  struct stat info {};
  if (fstat(static_cast<int>(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  for (;;) {
    const ssize_t done =
        pread(static_cast<int>(file), destination, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    return done <= 0 ? 0 : static_cast<std::size_t>(done);
  }
}

void CloseOpenFile(SystemFile file) { close(static_cast<int>(file)); }

// ---- Paths and directories.

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsOneFileById(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string AbsolutePath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char* current = getcwd(nullptr, 0);
    const std::string folder = current != nullptr ? current : ".";
    std::free(current);
    absolute = absolute.empty() ? folder : JoinPath(folder, absolute);
  }
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

std::size_t LastNameStart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The letters of ASCII in either case; every other byte as it is, since the case of other letters
// differs from one file system to the next (and names of the game's files are ASCII).
bool NamesEqualInAnyCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

CliError CheckReplaceable(const std::string& path) {
  if (!path.empty() && path.back() == '/') return OwnFailure(CliReason::IsAFolder);
  return CheckReplaceableAt(AT_FDCWD, path, WrittenFile::Whole);
}

bool ProcessIsGone(uint64_t process) {
  if (process == 0 || process > static_cast<uint64_t>(INT32_MAX)) return true;
  return kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

bool RemoveUnlessWritten(const std::string& path) {
  // Every temporary file is locked by the process that writes it while it is open: the lock goes
  // with the process, wherever its number is told (another machine's, another container's).
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  const bool removed = !locked && unlink(path.c_str()) == 0;
  close(fd);
  return removed;
}

CliError RegularFilesIn(const std::string& directory, std::set<std::string>& names) {
  names.clear();
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return SystemFailure(errno);
  for (;;) {
    errno = 0;  // readdir ends the listing and fails alike, with null; only a failure sets errno
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    struct stat info {};
    // Links are followed, as for any file opened by its name.
    if (fstatat(dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      names.insert(entry->d_name);
    }
  }
  const int failure = errno;
  closedir(listing);
  return failure != 0 ? SystemFailure(failure) : CliError{};
}

CliError NamesIn(const std::string& directory, std::set<std::string>& names) {
  names.clear();
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return SystemFailure(errno);
  for (;;) {
    errno = 0;  // readdir ends the listing and fails alike, with null; only a failure sets errno
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  const int failure = errno;
  closedir(listing);
  return failure != 0 ? SystemFailure(failure) : CliError{};
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + '/' + name;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool StopsEveryWrite(CliError error) {
  switch (error.system) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EFBIG:  // past a file-size limit (setrlimit), where a full disk would give ENOSPC
      return true;
    default: return false;
  }
}

DirectoryFailure KindOfDirectoryFailure(CliError error) {
  if (error.system == ENOENT) return DirectoryFailure::Missing;
  if (error.system == ENOTDIR) return DirectoryFailure::NotADirectory;
  return DirectoryFailure::Other;
}

// ---- The calls of a written file.

CliError WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(fd, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return SystemFailure(errno);
    if (done == 0) return OwnFailure(CliReason::NothingWritten);
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return {};
}

namespace {

// Whether a file made without a name can be given one: through its descriptor's link in /proc,
// which the call that names it takes (the other way, AT_EMPTY_PATH, needs a privilege).
bool UnnamedFilesCanBeNamed() {
  static const bool named = access("/proc/self/fd", X_OK) == 0;
  return named;
}

// The folder of finalPath, for the file made without a name in it: "." for the current one.
std::string FolderForUnnamed(const std::string& finalPath) {
  const std::string folder = FolderOf(finalPath);
  return folder.empty() ? "." : folder;
}

// Links the file open as fd, made without a name, under a free temporary name for finalPath.
CliError LinkUnnamed(int directory, int fd, const std::string& finalPath, std::string& temporary) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const auto process = static_cast<uint64_t>(getpid());
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryName(finalPath, LastNameStart(finalPath), process, attempt);
    if (linkat(AT_FDCWD, link.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return {};
    }
    if (errno != EEXIST || attempt + 1 == kTemporaryAttempts) {
      temporary.clear();
      return SystemFailure(errno);
    }
  }
}

}  // namespace

CliError CheckReplaceableAt(int directory, const std::string& finalPath, WrittenFile file) {
  struct stat info {};
  // Links are followed, as cp follows them: a link to a device is refused as the device is.
  if (fstatat(directory, finalPath.c_str(), &info, 0) != 0) return {};
  if (S_ISDIR(info.st_mode)) return OwnFailure(CliReason::IsAFolder);
  if (!S_ISREG(info.st_mode)) return OwnFailure(CliReason::NotARegularFile);
  // convert's files replace read-only ones, as the desktop program's do; a whole file does not.
  if (file == WrittenFile::Whole && faccessat(directory, finalPath.c_str(), W_OK, 0) != 0) {
    return SystemFailure(errno);
  }
  return {};
}

CliError CreateTemporary(int directory, const std::string& finalPath, std::string& temporary,
                         int& fd) {
  temporary.clear();
  if (UnnamedFilesCanBeNamed()) {
    fd = openat(directory, FolderForUnnamed(finalPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                0666);
    // A file system without unnamed files refuses them; the named scheme serves there.
    if (fd >= 0) {
      flock(fd, LOCK_EX | LOCK_NB);
      return {};
    }
  }
  const auto process = static_cast<uint64_t>(getpid());
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryName(finalPath, LastNameStart(finalPath), process, attempt);
    fd = openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held while the file is open, so that a later run sees that it is still being written.
      flock(fd, LOCK_EX | LOCK_NB);
      return {};
    }
    if (errno != EEXIST || attempt + 1 == kTemporaryAttempts) return SystemFailure(errno);
  }
}

CliError PlaceTemporary(int directory, int fd, std::string& temporary, const std::string& finalPath,
                        bool keep, WrittenFile file, CliError error) {
  const bool unnamed = temporary.empty();
  if (keep && !error.Failed() && SyncedBeforeRename(file) && fsync(fd) != 0) {
    error = SystemFailure(errno);
  }
  if (keep && !error.Failed()) error = CheckReplaceableAt(directory, finalPath, file);
  // A file without a name gets one while it is still open: its temporary one, then the final one,
  // so that the final name holds the old file or the new one whole at every moment.
  if (keep && !error.Failed() && unnamed) error = LinkUnnamed(directory, fd, finalPath, temporary);
  if (close(fd) != 0 && !error.Failed()) error = SystemFailure(errno);
  if (keep && !error.Failed() &&
      renameat(directory, temporary.c_str(), directory, finalPath.c_str()) != 0) {
    error = SystemFailure(errno);
  }
  if ((!keep || error.Failed()) && !temporary.empty()) unlinkat(directory, temporary.c_str(), 0);
  return error;
}

// ---- Whole files.

CliError WriteWholeFile(const std::string& path, const GameFileSource& bytes) {
  const CliError replaceable = CheckReplaceable(path);
  if (replaceable.Failed()) return replaceable;
  std::string temporary;
  int fd = -1;
  const CliError created = CreateTemporary(AT_FDCWD, path, temporary, fd);
  if (created.Failed()) return created;
  const CliError written = ForEachBlock(bytes, [fd](std::span<const uint8_t> block) {
    return WriteAll(fd, block.data(), block.size());
  });
  return PlaceTemporary(AT_FDCWD, fd, temporary, path, true, WrittenFile::Whole, written);
}

// ---- Standard streams and the terminal.

void PrintOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintError(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void PrintData(const std::string& text) { PrintOut(text); }

CliError WriteStandardOutput(std::span<const uint8_t> bytes) {
  if (std::fflush(stdout) != 0) return SystemFailure(errno);
  return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

CliError FinishStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return errno != 0 ? SystemFailure(errno) : OwnFailure(CliReason::NothingWritten);
  }
  return {};
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

namespace {

// A terminal that names itself dumb, or none, may show escape codes as they are.
bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

void ClearTerminalLine() {
  static const bool escapes = TerminalTakesEscapes();
  if (escapes) {
    std::fputs("\r\033[K", stderr);
    return;
  }
  // The bar is never wider than the terminal less one column: so many spaces cover it.
  std::fprintf(stderr, "\r%*s\r", TerminalColumns() - 1, "");
}

// ---- Cancel.

namespace {

volatile sig_atomic_t interrupted = 0;  // the signal that interrupted the tool; 0 before one

void OnSignal(int number) { interrupted = number; }

}  // namespace

void InstallCancelHandlers() {
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, nullptr);
  sigaction(SIGTERM, &handler, nullptr);
  // Past a file-size limit the kernel would end the process mid-write and leave the temporary file;
  // ignored, the write fails with EFBIG and the file is removed and reported like any failed write.
  signal(SIGXFSZ, SIG_IGN);
}

int CliInterrupted() { return interrupted; }

int InterruptedExitStatus() { return 128 + (interrupted != 0 ? interrupted : SIGINT); }

const char* InterruptStatusHelp() {
  return Translated(
      "  130  interrupted (Ctrl-C, SIGINT)\n"
      "  143  ended by SIGTERM\n");
}

// ---- The user's language.

namespace {

// gettext's catalog of v4conv, the text domain of the program.
class GettextCatalog final : public WordCatalog {
 public:
  const char* Find(const char* english) const override { return gettext(english); }
  const char* FindCount(const char* singular, const char* plural, uint64_t count) const override {
    return ngettext(singular, plural, static_cast<unsigned long>(count));
  }
};

// The folder of the catalogs, found from the program's own path: in the build tree the folder
// locale beside the program, where the build puts them (build/locale/ja/LC_MESSAGES/v4conv.mo);
// for an installed program PREFIX/share/locale beside its PREFIX/bin, wherever it was installed
// (make install's PREFIX, the Debian package's /usr). Empty when the program's path is unknown.
std::string CatalogFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof path) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  if (IsDirectory(folder + "locale")) return folder + "locale";
  return folder + "../share/locale";
}

}  // namespace

void UseUserLanguage() {
  // As GNU tools do: only the messages and the characters they are written in follow the locale,
  // so that numbers (the summary's "0.12 s") and everything else read as in the C locale.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  const std::string folder = CatalogFolder();
  if (!folder.empty()) bindtextdomain("v4conv", folder.c_str());
  textdomain("v4conv");
  static const GettextCatalog catalog;
  UseWordCatalog(&catalog);
}

// ---- Processors.

unsigned ProcessorsAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<unsigned>(CPU_COUNT(&set));
}
