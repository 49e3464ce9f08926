// cli/CliSystem.h on Windows, in the order of the header: the words of a code; files read; paths
// and directories; the calls of a written file; whole files; the output files of convert; the
// console; the cancel; the user's language; the processors. Paths arrive as UTF-8 and go to the
// UTF-16 file functions (WidePath.h), in the "\\?\" form when they are long; every failure is its
// GetLastError() code.
//
// The output files are written on the job's own thread, not behind it on two as on POSIX, to keep
// this file to the system calls: the threads' hand-over would be a second copy of the POSIX
// writer's. The job waits for its writes (under wine, 1.6 s of the 2.4 s that the BMP files of the
// sample set take), while the core still decodes BK.AFS ahead on threads of its own.
#include "cli/CliSystem.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "cli/CliSystemParts.h"
#include "cli/MoCatalog.h"
#include "cli/WidePath.h"
#include "core/Words.h"

namespace {

CliError LastError() { return SystemFailure(static_cast<int>(GetLastError())); }

HANDLE AsHandle(SystemFile file) { return reinterpret_cast<HANDLE>(file); }

// Whether the attributes are those of a file rather than a directory.
bool IsFileAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::string SystemCodeText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return Words("error {1}", code);
  std::wstring message(text, length);
  LocalFree(text);
  // The system's texts end with a full stop and a line end; ours follow a colon within a line.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
          message.back() == L'.' || message.back() == L'\x3002')) {
    message.pop_back();
  }
  return WideToUtf8(message);
}

// ---- Files read.

CliError OpenFileForReading(const std::string& path, SystemFile& file) {
  file = kNoFile;
  // Others may go on reading and writing it, as they may on other systems.
  const HANDLE opened = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return LastError();
  // A pipe, a console or a device is refused, as on other systems: only a file on a disk is read.
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return OwnFailure(CliReason::NotARegularFile);
  }
  file = reinterpret_cast<SystemFile>(opened);
  return {};
}

int64_t SizeOfOpenFile(SystemFile file) {
  BY_HANDLE_FILE_INFORMATION information;
  LARGE_INTEGER size;
  if (GetFileType(AsHandle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(AsHandle(file), &information) ||
      !IsFileAttributes(information.dwFileAttributes) || !GetFileSizeEx(AsHandle(file), &size)) {
    return -1;
  }
  return size.QuadPart;
}

std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count) {
  // One call reads at most what a DWORD counts; the callers ask again for the rest.
  const DWORD wanted = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD done = 0;
  if (!ReadFile(AsHandle(file), destination, wanted, &done, &position)) return 0;
  return done;
}

void CloseOpenFile(SystemFile file) { CloseHandle(AsHandle(file)); }

// ---- Paths and directories.

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsOneFileById(const std::string& a, const std::string& b) {
  // A file is known by its volume and its index on it, whatever name it was opened by.
  auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return identify(a, first) && identify(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path.empty() ? "." : path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  if (length == 0 || GetFullPathNameW(wide.c_str(), length, full.data(), nullptr) == 0) {
    return path;
  }
  full.resize(wcslen(full.c_str()));
  // A separator ends only a root: "C:\\", or a share's "\\\\server\\share\\".
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return WideToUtf8(full);
}

std::size_t LastNameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

// As the file systems of Windows compare names: in the case of every letter, by the system's own
// table of upper and lower case.
bool NamesEqualInAnyCase(const std::string& a, const std::string& b) {
  const std::wstring wideA = Utf8ToWide(a);
  const std::wstring wideB = Utf8ToWide(b);
  return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                              static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

namespace {

// What is at path, for a file to be put there: nothing, a folder, a device or pipe, or a file with
// its attributes.
CliError CheckReplaceableFile(const std::wstring& path, WrittenFile written) {
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  const bool known = disk && GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (!disk) return OwnFailure(CliReason::NotARegularFile);
  if (!known) return {};
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return OwnFailure(CliReason::IsAFolder);
  }
  // convert's files replace read-only ones, as the desktop program's do; a whole file does not.
  if (written == WrittenFile::Whole &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return SystemFailure(ERROR_ACCESS_DENIED);
  }
  return {};
}

}  // namespace

CliError CheckReplaceable(const std::string& path) {
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
    return OwnFailure(CliReason::IsAFolder);
  }
  return CheckReplaceableFile(SystemPath(path), WrittenFile::Whole);
}

bool ProcessIsGone(uint64_t process) {
  if (process > 0xFFFFFFFFu) return true;
  const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

// A temporary file is open without sharing while it is written: the system refuses to remove it
// then.
bool RemoveUnlessWritten(const std::string& path) {
  return DeleteFileW(SystemPath(path).c_str()) != 0;
}

CliError RegularFilesIn(const std::string& directory, std::set<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAW entry;
  const HANDLE listing =
      FindFirstFileExW(SystemPath(JoinPath(directory, "*")).c_str(), FindExInfoBasic, &entry,
                       FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) {
    // A folder without a single entry matches nothing: it is read, and empty.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? CliError{} : LastError();
  }
  do {
    if (IsFileAttributes(entry.dwFileAttributes)) names.insert(WideToUtf8(entry.cFileName));
  } while (FindNextFileW(listing, &entry));
  const CliError error = GetLastError() == ERROR_NO_MORE_FILES ? CliError{} : LastError();
  FindClose(listing);
  return error;
}

CliError NamesIn(const std::string& directory, std::set<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAW entry;
  const HANDLE listing =
      FindFirstFileExW(SystemPath(JoinPath(directory, "*")).c_str(), FindExInfoBasic, &entry,
                       FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) {
    // A folder without a single entry matches nothing: it is read, and empty.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? CliError{} : LastError();
  }
  do {
    const std::string name = WideToUtf8(entry.cFileName);
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileW(listing, &entry));
  const CliError error = GetLastError() == ERROR_NO_MORE_FILES ? CliError{} : LastError();
  FindClose(listing);
  return error;
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return {};
  // "C:name" is in the current directory of drive C; "\name" and "C:\name" are in a root.
  if (path[separator] == ':' || separator == 0 || (separator == 2 && path[1] == ':')) {
    return path.substr(0, separator + 1);
  }
  return path.substr(0, separator);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // "C:" is the current directory of drive C, where a separator would name its root instead.
  const char last = directory.back();
  if (last == '\\' || last == '/' || last == ':') return directory + name;
  // The separator that the directory is written with, so that messages name paths as they were
  // typed: '/' where it has only those, which the system takes as well.
  const bool slashes =
      directory.find('\\') == std::string::npos && directory.find('/') != std::string::npos;
  return directory + (slashes ? '/' : '\\') + name;
}

bool StopsEveryWrite(CliError error) {
  switch (error.system) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_TOO_LARGE: return true;
    default: return false;
  }
}

DirectoryFailure KindOfDirectoryFailure(CliError error) {
  if (error.system == ERROR_FILE_NOT_FOUND || error.system == ERROR_PATH_NOT_FOUND) {
    return DirectoryFailure::Missing;
  }
  if (error.system == ERROR_DIRECTORY) return DirectoryFailure::NotADirectory;
  return DirectoryFailure::Other;
}

// ---- The calls of a written file, shared by WriteWholeFile and the output files.

namespace {

// Writes all of count bytes to file: the one write-all loop of Windows. Returns the failure.
CliError WriteAll(HANDLE file, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    // One call writes at most what a DWORD counts.
    const DWORD wanted = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(file, bytes, wanted, &written, nullptr)) return LastError();
    if (written == 0) return OwnFailure(CliReason::NothingWritten);
    bytes += written;
    count -= written;
  }
  return {};
}

// Creates the file that is to become finalPath under its temporary name, never over an existing
// file. Returns the failure, or sets temporary to its name as the system takes it and file to it
// open for writing.
CliError CreateTemporary(const std::string& finalPath, std::wstring& temporary, HANDLE& file) {
  const std::size_t separator = finalPath.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const uint64_t process = GetCurrentProcessId();
  for (int attempt = 0;; ++attempt) {
    temporary = SystemPath(TemporaryName(finalPath, nameStart, process, attempt));
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return {};
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
        attempt + 1 == kTemporaryAttempts) {
      return SystemFailure(static_cast<int>(error));
    }
  }
}

// Ends the temporary file open as file, whose writing came to error: with keep and no failure, it
// is forced to disk when the policy says so, closed, checked to be replaceable, and moved over
// finalPath; else it is closed
// and removed. Returns the first failure, error's included.
CliError PlaceTemporary(HANDLE file, const std::wstring& temporary, const std::wstring& finalPath,
                        bool keep, WrittenFile written, CliError error) {
  const bool synced = SyncedBeforeRename(written);
  if (keep && !error.Failed() && synced && !FlushFileBuffers(file)) error = LastError();
  if (!CloseHandle(file) && !error.Failed()) error = LastError();
  if (keep && !error.Failed()) error = CheckReplaceableFile(finalPath, written);
  const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | (synced ? MOVEFILE_WRITE_THROUGH : 0);
  if (keep && !error.Failed() && !MoveFileExW(temporary.c_str(), finalPath.c_str(), moveFlags)) {
    error = LastError();
  }
  if (!keep || error.Failed()) DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace

// ---- Whole files.

CliError WriteWholeFile(const std::string& path, const GameFileSource& bytes) {
  const CliError replaceable = CheckReplaceable(path);
  if (replaceable.Failed()) return replaceable;
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  const CliError created = CreateTemporary(path, temporary, file);
  if (created.Failed()) return created;
  const CliError written = ForEachBlock(bytes, [file](std::span<const uint8_t> block) {
    return WriteAll(file, block.data(), block.size());
  });
  return PlaceTemporary(file, temporary, SystemPath(path), true, WrittenFile::Whole, written);
}

// ---- The output files of convert, on the job's thread: each file's bytes are gathered in one
// block and written a block at a time, and every failure is told at the append or the finish it
// belongs to, so that there are never late failures.

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

struct FileUnderWay {
  bool open = false;
  std::string name;  // as given to OutputWriterOpen
  std::wstring finalPath;
  std::wstring temporaryPath;
  HANDLE handle = INVALID_HANDLE_VALUE;
  CliError error;          // the first failure of this file; none while there is none
  std::size_t filled = 0;  // bytes waiting in block
};

std::string outputDirectory;  // what the files' names are joined to; empty for the current one
FileUnderWay current;
std::vector<FileOutcome> placed;  // the files moved to their names since the job last took them
std::unique_ptr<uint8_t[]> block;

// Writes the gathered bytes. Returns the failure.
CliError WriteBlock() {
  const std::size_t count = current.filled;
  current.filled = 0;
  return WriteAll(current.handle, block.get(), count);
}

}  // namespace

CliError OutputWriterUseDirectory(const std::string& directory) {
  if (!directory.empty()) {
    const DWORD attributes = GetFileAttributesW(SystemPath(directory).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return SystemFailure(ERROR_DIRECTORY);
  }
  outputDirectory = directory;
  return {};
}

bool OutputFileExists(const std::string& name) {
  return GetFileAttributesW(SystemPath(JoinPath(outputDirectory, name)).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

void OutputWriterOpen(const std::string& name) {
  if (!block) block = std::make_unique<uint8_t[]>(kBlockSize);
  const std::string finalPath = JoinPath(outputDirectory, name);
  current = FileUnderWay{};
  current.open = true;
  current.name = name;
  current.finalPath = SystemPath(finalPath);
  current.error = CreateTemporary(finalPath, current.temporaryPath, current.handle);
}

CliError OutputWriterAppend(const void* bytes, std::size_t count) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (!current.error.Failed() && count > 0) {
    if (current.filled == kBlockSize) {
      current.error = WriteBlock();
      if (current.error.Failed()) break;
    }
    std::size_t part = kBlockSize - current.filled;
    if (part > count) part = count;
    std::memcpy(block.get() + current.filled, next, part);
    current.filled += part;
    next += part;
    count -= part;
  }
  return current.error;
}

CliError OutputWriterFinish(bool keep) {
  if (keep && !current.error.Failed()) current.error = WriteBlock();
  const CliError earlier = current.error;
  CliError error = earlier;
  // A file that could not be created has nothing to close or remove.
  if (current.handle != INVALID_HANDLE_VALUE) {
    error = PlaceTemporary(current.handle, current.temporaryPath, current.finalPath, keep,
                           WrittenFile::Output, earlier);
  }
  if (keep && !error.Failed()) placed.push_back({current.name, {}});
  current = FileUnderWay{};
  return keep ? error : earlier;
}

std::vector<FileOutcome> OutputWriterTakeOutcomes() { return std::exchange(placed, {}); }

void OutputWriterStop() {
  if (current.open) OutputWriterFinish(false);
}

// ---- The console.

namespace {

// The console behind a standard handle, or null when the handle is a file or a pipe.
HANDLE ConsoleOf(DWORD standardHandle) {
  const HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

// The first failure of a write to standard output, which FinishStandardOutput reports: the C
// library's stream keeps only that one failed, and why is known only when it fails.
CliError outputFailure;

// Writes all of wide to console. Returns the failure.
CliError WriteConsoleText(HANDLE console, const std::wstring& wide) {
  std::size_t done = 0;
  while (done < wide.size()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1u << 14));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, part, &written, nullptr)) return LastError();
    if (written == 0) return OwnFailure(CliReason::NothingWritten);
    done += written;
  }
  return {};
}

// The failure of a write of the C library's stream that came short: the system's code where the
// write told one (its caller clears the code before), else v4conv's own.
CliError StreamFailure() {
  const DWORD code = GetLastError();
  return code != 0 ? SystemFailure(static_cast<int>(code)) : OwnFailure(CliReason::NothingWritten);
}

// text, of UTF-8, in the code page that the console shows and that the programs of a console read
// a file or a pipe in (type, more, and PowerShell, whose [Console]::OutputEncoding it is): 932 in
// a Japanese Windows, 437 or 850 in an English or a European one; the OEM code page where the
// process has no console. A character that the code page lacks becomes '?', never a look-alike.
std::string InConsoleCodePage(const std::string& text) {
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetOEMCP();
  if (codePage == CP_UTF8 || text.empty()) return text;
  const std::wstring wide = Utf8ToWide(text);
  const int length = static_cast<int>(wide.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, "?", nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // The code pages that take no flags (the ISO-2022 and the like) take no default character.
    flags = 0;
    size = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  }
  if (size == 0) return text;
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, converted.data(), size,
                      flags != 0 ? "?" : nullptr, nullptr);
  return converted;
}

// A console shows UTF-16, whatever its code page: the text goes to it with WriteConsoleW. A file
// or a pipe gets it in the console's code page, or with utf8 (JSON) as the UTF-8 bytes it is.
// Standard error has nowhere to tell a failure of its own, as on other systems.
void Print(std::FILE* stream, DWORD standardHandle, const std::string& text, bool utf8) {
  const HANDLE console = ConsoleOf(standardHandle);
  CliError error;
  if (console == nullptr) {
    const std::string bytes = utf8 ? text : InConsoleCodePage(text);
    SetLastError(0);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
      error = StreamFailure();
    }
  } else {
    SetLastError(0);
    error =
        std::fflush(stream) != 0 ? StreamFailure() : WriteConsoleText(console, Utf8ToWide(text));
  }
  if (error.Failed() && stream == stdout && !outputFailure.Failed()) outputFailure = error;
}

}  // namespace

void PrintOut(const std::string& text) { Print(stdout, STD_OUTPUT_HANDLE, text, false); }

void PrintError(const std::string& text) { Print(stderr, STD_ERROR_HANDLE, text, false); }

void PrintData(const std::string& text) { Print(stdout, STD_OUTPUT_HANDLE, text, true); }

// What PrintOut left in the stream goes first; the bytes then go to the handle itself, whole or
// with the system's failure, as on POSIX to the descriptor.
CliError WriteStandardOutput(std::span<const uint8_t> bytes) {
  SetLastError(0);
  if (std::fflush(stdout) != 0) return StreamFailure();
  return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size());
}

CliError FinishStandardOutput() {
  if (outputFailure.Failed()) return outputFailure;
  SetLastError(0);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return StreamFailure();
  return {};
}

bool StandardErrorIsTerminal() { return ConsoleOf(STD_ERROR_HANDLE) != nullptr; }

bool StandardOutputIsTerminal() { return ConsoleOf(STD_OUTPUT_HANDLE) != nullptr; }

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO screen;
  const HANDLE console = ConsoleOf(STD_ERROR_HANDLE);
  if (console == nullptr || !GetConsoleScreenBufferInfo(console, &screen)) return 80;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  return columns > 0 ? columns : 80;
}

void ClearTerminalLine() {
  const HANDLE console = ConsoleOf(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (console == nullptr || !GetConsoleScreenBufferInfo(console, &screen)) return;
  const COORD lineStart{0, screen.dwCursorPosition.Y};
  DWORD cleared = 0;
  FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(screen.dwSize.X), lineStart,
                              &cleared);
  SetConsoleCursorPosition(console, lineStart);
}

// ---- Cancel.

namespace {

std::atomic<int> interrupted{0};  // nonzero once Ctrl-C or Ctrl-Break was pressed

// Called by the system on a thread of its own when Ctrl-C or Ctrl-Break is pressed in the console:
// the job sees the flag between chunks, rows and pictures and ends cleanly, as on SIGINT.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = 1;
  return TRUE;
}

}  // namespace

void InstallCancelHandlers() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

int CliInterrupted() { return interrupted; }

// Ctrl-C and Ctrl-Break end the tool as SIGINT does elsewhere.
int InterruptedExitStatus() { return 130; }

const char* InterruptStatusHelp() {
  return Translated("  130  interrupted (Ctrl+C, Ctrl+Break)\n");
}

// ---- The user's language.

void UseUserLanguage() {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_JAPANESE) return;
  // The catalog of po/ja.po as msgfmt compiles it, built into the program as the resource
  // V4CONV_JA of type RCDATA (10) by cli/resources/v4conv.rc.
  const HRSRC resource = FindResourceW(nullptr, L"V4CONV_JA", MAKEINTRESOURCEW(10));
  const HGLOBAL loaded = resource != nullptr ? LoadResource(nullptr, resource) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return;
  static const MoCatalog catalog(
      {static_cast<const uint8_t*>(bytes), SizeofResource(nullptr, resource)});
  if (catalog.Usable()) UseWordCatalog(&catalog);
}

// ---- Processors.

unsigned ProcessorsAvailable() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) {
    return std::thread::hardware_concurrency();
  }
  return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
}
