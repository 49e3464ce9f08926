// Everything v4conv asks of its system, as core/Host.h is everything the core asks of its host:
// the files it reads, the game file read a range at a time, whole files, the output files of
// convert, the standard streams and the terminal, the cancel, the user's language, the processors.
// The commands, the host and the options are one copy for every system and reach the system through
// this header alone; each system implements it once, in CliSystemPosix.cpp (with the write-behind
// of the output files in OutputWriterPosix.cpp) or CliSystemWin32.cpp. What is the same on every
// system, built on these calls, is in CliSystem.cpp.
//
// How a call says it failed, throughout cli/: a call that can fail returns a CliError, which is
// either no failure, the system's own code of the failure (errno on POSIX, GetLastError() on
// Windows) or one of v4conv's own reasons where the system reported nothing. Its words come from
// one function, CliErrorText; callers and tests look at its fields, never at its words. A read
// returns how many bytes it delivered, as the core's HostInputRead that it serves does, and a
// question about a path returns its answer, a path that cannot be looked at answering no.
//
// Every file that v4conv writes is written as a file without a name where the system makes one
// (O_TMPFILE on Linux), given its name once complete, or else under a hidden temporary name beside
// its final one (".NAME.PID-N", created exclusively, so that nothing of another program's is ever
// overwritten) and renamed over the final name once complete, or removed: no half-written file is
// ever left. A run that is killed leaves no file where the system made it without a name, and
// otherwise its temporary files, which a later run into the same folder removes
// (RemoveAbandonedTemporaries). All of these are called on the job's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/SystemError.h"
#include "extract/GameFileSource.h"

// ---- How a call says it failed.

// The failures that v4conv finds itself, where the system reports none.
enum class CliReason : uint8_t {
  None,             // no failure of v4conv's own (the system's code may still tell one)
  NotARegularFile,  // a file to be read is a directory, a device or the like
  TooLarge,         // a file to be read whole is larger than the command takes
  ReadCutShort,     // a read delivered fewer bytes than the file was opened with
  NothingWritten,   // a write took no byte and the system told no failure
  BytesUnreadable,  // the bytes of a whole file to be written could not be read from the game file
  IsAFolder,        // a file to be written is named as a folder, or is one
};

struct CliError {
  int system = 0;                      // the system's code of the failure; 0 when it told none
  CliReason reason = CliReason::None;  // v4conv's own finding, when the system told nothing

  bool Failed() const { return system != 0 || reason != CliReason::None; }
};

inline CliError SystemFailure(int code) { return CliError{code, CliReason::None}; }
inline CliError OwnFailure(CliReason reason) { return CliError{0, reason}; }

// A failure as the core and the packer carry it for v4conv (core/SystemError.h), and back again.
inline SystemError AsSystemError(CliError error) {
  return {error.system, static_cast<int32_t>(error.reason)};
}
inline CliError AsCliError(SystemError error) {
  return {error.code, static_cast<CliReason>(error.reason)};
}

// The words of a failure, for a message that says it after a colon: the system's text for its
// code (without a closing full stop), which is in the system's language, or v4conv's sentence for
// its reason, in the user's (core/Words.h); empty for no failure.
std::string CliErrorText(CliError error);

// ---- Files read: the input of each job, the game file of pack, the edited pictures.

// An open file: a file descriptor, or a Windows HANDLE.
using SystemFile = std::intptr_t;
constexpr SystemFile kNoFile = -1;

// Opens the regular file at path for reading into file. Called once for each input of a command
// (FindGameInputs, a folder's files included), whose job then reads it, and by OpenFileRanges.
// Returns the failure, with file left kNoFile, when it cannot be opened: NotARegularFile for a
// directory, a device, a FIFO or the like, which is refused without waiting for a writer at its
// other end.
CliError OpenFileForReading(const std::string& path, SystemFile& file);

// Size of the open file in bytes, or -1 when it is not a regular file or its size cannot be told.
// Called once for each input of a command (its job's HostInputSize answers it) and by
// OpenFileRanges.
int64_t SizeOfOpenFile(SystemFile file);

// Reads up to count bytes at offset into destination. Returns how many were read: fewer than count
// at the end of the file, 0 on failure. Called by HostInputRead and FileRanges::Read, which ask
// again for the rest.
std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count);

void CloseOpenFile(SystemFile file);

// ---- Paths and directories.

// Whether path names an existing directory. Called for each input of a job and for pack's --from.
bool IsDirectory(const std::string& path);

// Whether both paths name one file: one existing file by the system's own identity (another name,
// a link, the same name), or two names in one folder that differ only in case. Those count as one
// file on every system, whether or not it exists: a folder that ignores case (on Windows, macOS, a
// FAT disk) makes them one file even where it gives each name an identity of its own. Called by
// convert, pack and sheet, whose outputs are never their inputs.
bool AreSameFile(const std::string& a, const std::string& b);

// Whether the file at path may be replaced by a new file of that name, as cp would write it: it is
// not there, or it is a regular file that the user may write. Returns the failure otherwise:
// IsAFolder for a folder or a path that ends in a separator, NotARegularFile for a device, a FIFO
// or the like, the system's code (EACCES, ERROR_ACCESS_DENIED) for a file the user may not write.
// Called by pack and sheet before their work, and by WriteWholeFile.
CliError CheckReplaceable(const std::string& path);

// Removes the temporary files of v4conv's scheme (".NAME.PID-N") in directory whose process is
// gone: those of a run that was killed, or of a system that went down, before it could remove
// them. A file that its process still writes is left. Returns how many were removed. Called by
// each command before it writes into a folder.
int RemoveAbandonedTemporaries(const std::string& directory);

// The names of the regular files in directory, into names. Called by the search of a folder of game
// files. Returns the failure to read the directory (to open it, or to read all of its entries), so
// that a folder that cannot be read is never taken for one that holds nothing.
CliError RegularFilesIn(const std::string& directory, std::set<std::string>& names);

// The names of everything in directory, regular files or not (folders, links that lead nowhere,
// FIFOs), but "." and "..", into names. Called by pack for the directory of edited pictures, which
// names every entry named like a picture. Returns the failure to read the directory, as
// RegularFilesIn does.
CliError NamesIn(const std::string& directory, std::set<std::string>& names);

// The folder that path names its file in: path up to its last separator ('/', or on Windows '\'
// or '/', or the ':' of a drive); empty, the current directory, for a name alone. Called by pack to
// find a missing folder of its output before it judges anything.
std::string FolderOf(const std::string& path);

// directory and name joined with a separator where directory does not end in one (on Windows '\',
// or '/' for a directory written with '/' alone); name alone when directory is empty (the current
// directory).
std::string JoinPath(const std::string& directory, const std::string& name);

// Whether a failure to write a file in a directory would meet every further write there too: no
// space, no permission, a read-only file system, a file-size limit. convert stops at the first.
bool StopsEveryWrite(CliError error);

// What a failure to open a path as a directory was, for the message that says it in the tool's
// own words. Called by convert when its output directory cannot be used.
enum class DirectoryFailure { Missing, NotADirectory, Other };
DirectoryFailure KindOfDirectoryFailure(CliError error);

// ---- The game file that pack walks, read a range at a time so that it is never held whole.

// A regular file open for reading. A range that cannot be read whole is delivered short, and the
// file remembers it (Failed, whose failure is ReadCutShort), for pack to ask before it writes.
class FileRanges final : public GameFileSource {
 public:
  ~FileRanges() override;
  FileRanges(const FileRanges&) = delete;
  FileRanges& operator=(const FileRanges&) = delete;

  uint64_t Size() const override { return size_; }
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override;

  // Whether a read inside the file delivered fewer bytes than it asked for.
  bool Failed() const { return failed_; }

 private:
  friend CliError OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);
  FileRanges(SystemFile file, std::size_t size) : file_(file), size_(size) {}

  SystemFile file_;
  std::size_t size_;  // bytes, as the file had when it was opened
  mutable bool failed_ = false;
};

// Opens the regular file at path to be read a range at a time into file. Called by pack for its
// game file. Returns the failure (NotARegularFile for anything but a regular file), with file left
// empty, when it cannot be read.
CliError OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file);

// ---- Whole files: the edited pictures that pack reads, the new game file and the sheet written.

// Reads the whole regular file at path into bytes, when it holds at most largest bytes. Called by
// pack for each edited picture. Returns the failure: the system's, NotARegularFile, TooLarge, or
// ReadCutShort when the file shrank while it was read.
CliError ReadWholeFile(const std::string& path, std::size_t largest, std::vector<uint8_t>& bytes);

// Writes every byte of bytes, read a block at a time (pack writes the game file with its changes
// put over it, never held whole), to path through a temporary file beside it, forced to disk and
// then renamed over path, so that path never holds a partial file. Called by pack for NEWFILE and
// by sheet for its PNG. Returns the failure, BytesUnreadable when a block of bytes could not be
// read; then nothing of it is left behind.
CliError WriteWholeFile(const std::string& path, const GameFileSource& bytes);

// The same of bytes held in memory.
inline CliError WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(path, GameFileInMemory(bytes));
}

// ---- The output files of convert, one at a time, behind the core's HostOutputCreate, Write and
// Close (cli/CliHost.cpp).
//
// Both systems promise: a file is created under its temporary name and given its final one once
// it is finished and written, or removed when it was abandoned or a write failed; a failure is
// told exactly once, at an append or the finish of its file or, where it is met only after the
// file was finished, in the file's outcome that OutputWriterTakeOutcomes hands over. Every file
// kept at its finish without a failure known then has an outcome, once it is whole under its final
// name or has failed: so a file is named as written only once it is. On POSIX the files are written
// behind the job, on two writer threads, and so may fail late; on Windows they are written on the
// job's thread, and never fail late. Neither is forced to disk before its rename.

// What became of a file kept at its finish.
struct FileOutcome {
  std::string path;  // the file's final name, as given to OutputWriterOpen
  CliError error;    // the failure of the write, close or rename; none: it is whole under its name
};

// Makes directory the one that the names of the files that follow are in, so that a directory of
// any length the system takes reaches its files: POSIX opens it once and makes its files relative
// to it, Windows gives each file's path in full. Called before the first file; an empty
// directory, or no call, is the current directory. Returns the failure to open it as a directory.
CliError OutputWriterUseDirectory(const std::string& directory);

// Opens the next output file, to be named name in the output directory. The file may be created
// later, off the job's thread: a failure to create it is told like a failed write.
void OutputWriterOpen(const std::string& name);

// Whether a file (or anything else) of name is in the output directory. Called for -n before each
// output file.
bool OutputFileExists(const std::string& name);

// Hands over bytes of the open file. Returns the failure of an earlier write of this file, if the
// writer knows of one yet (nothing more of the file is written then).
CliError OutputWriterAppend(const void* bytes, std::size_t count);

// Ends the open file: with keep, it is renamed to its final name once written; without, it is
// removed. Returns the failure of this file known so far (the file is removed then, and it has
// no outcome).
CliError OutputWriterFinish(bool keep);

// The outcomes of the files finished since the last call whose writing is over, in the order the
// job opened them: a file finished before another that is still being written waits for it.
std::vector<FileOutcome> OutputWriterTakeOutcomes();

// Waits until every finished file is written, renamed or removed, and stops what writes them.
// Called after the last job of a run and before the tool exits on an interrupt.
void OutputWriterStop();

// ---- Standard streams and the terminal.

// Write text, a message in the user's language (core/Words.h) or names and numbers, as it is. It
// is UTF-8, the paths in it too. On POSIX the bytes go out as they are; on Windows a console shows
// it through the wide calls, and a file or a pipe gets it in the console's code page, as the
// programs that read it there (type, more, PowerShell) expect. No line end is translated.
void PrintOut(const std::string& text);
void PrintError(const std::string& text);

// Writes text that programs read (list --json) to standard output as UTF-8 on every system, which
// JSON is, whatever the console's code page; a console shows it as PrintOut does.
void PrintData(const std::string& text);

// Writes bytes to standard output as they are: the sheet of "sheet -o -".
CliError WriteStandardOutput(std::span<const uint8_t> bytes);

// Flushes standard output. Returns the failure of any write to it: a full disk, a closed pipe.
// Called once, when the command is done.
CliError FinishStandardOutput();

// Whether standard error is a terminal (a console on Windows): only then is the progress bar drawn.
bool StandardErrorIsTerminal();

// Whether standard output is a terminal (a console on Windows), where sheet -o - will not write
// the bytes of a PNG file.
bool StandardOutputIsTerminal();

// The width of the terminal of standard error in columns; 80 when it cannot be told.
int TerminalColumns();

// Clears the terminal's last line and puts the cursor at its start, so that the progress bar is
// drawn over itself and a message takes its place. A terminal that takes no escape codes (TERM
// unset or dumb) gets none: the line is overwritten with spaces.
void ClearTerminalLine();

// ---- Cancel.

// Installs the handlers by which an interrupt (Ctrl-C, and SIGTERM where there is one) cancels the
// running job cleanly instead of ending the process. Called by each command before its job.
void InstallCancelHandlers();

// Nonzero once the user has interrupted the tool. Asked by the core through HostCancelled and by
// the commands between their steps.
int CliInterrupted();

// The exit status for the interrupt: 130 for Ctrl-C and SIGINT, 143 for SIGTERM.
int InterruptedExitStatus();

// The lines of the help's list of exit statuses for the interrupts that this system has, in the
// user's language: on POSIX Ctrl-C and SIGINT, and SIGTERM; on Windows Ctrl+C and Ctrl+Break.
const char* InterruptStatusHelp();

// ---- The user's language.

// Makes every message of the run speak the user's language, from the catalog of po/ja.po: on POSIX
// gettext's, as GNU tools use it (the locale's messages and characters, LC_MESSAGES and LC_CTYPE,
// follow LANGUAGE, LC_ALL, LC_MESSAGES and LANG; numbers and the rest stay as in the C locale); on
// Windows the Japanese table built into the program, for a user whose language of the interface is
// Japanese. Any other language, or a catalog not found, leaves the English. Called by the entry
// point before anything is said.
void UseUserLanguage();

// ---- Processors.

// The processors this process may run on, which an affinity mask or a container may make fewer
// than the machine has. Called once by convert, for the core's decoding ahead.
unsigned ProcessorsAvailable();
