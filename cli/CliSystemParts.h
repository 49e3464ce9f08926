// What the implementations of cli/CliSystem.h share among themselves, and the commands never call:
// the temporary-name scheme and the fsync policy of every file that v4conv writes, on both systems;
// the block loop of WriteWholeFile; the system's words for its codes; and the POSIX calls that
// the write-behind (OutputWriterPosix.cpp) takes from CliSystemPosix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "cli/CliSystem.h"

// ---- The one temporary-name scheme (CliSystem.cpp).

// The hidden name under which the file at finalPath is written until it is complete, in its own
// directory: ".NAME.PID-N", NAME its final name (the part of finalPath from nameStart on), PID the
// process, N the attempt. A name that is taken, by another program's file or a file of ours left
// by a crash, is never written over: the file is created exclusively, and the next attempt taken.
std::string TemporaryName(const std::string& finalPath, std::size_t nameStart, uint64_t process,
                          int attempt);

// Attempts at a free temporary name before the creation's failure is told.
constexpr int kTemporaryAttempts = 100;

// The process whose temporary file name is, when name is one of the scheme (".NAME.PID-N"); none
// for any other name.
std::optional<uint64_t> ProcessOfTemporary(const std::string& name);

// ---- One file by two names (AreSameFile), and leftovers (RemoveAbandonedTemporaries), built in
// CliSystem.cpp on each system's own calls.

// Whether both paths name one existing file by the system's identity of it: its device and inode,
// its volume and index.
bool IsOneFileById(const std::string& a, const std::string& b);

// path made absolute against the current directory, with no separator at its end but a root's.
std::string AbsolutePath(const std::string& path);

// Where the last name of path starts: after its last separator, or 0 when it has none.
std::size_t LastNameStart(const std::string& path);

// Whether two names are one name in any case, as a folder that ignores case takes them.
bool NamesEqualInAnyCase(const std::string& a, const std::string& b);

// Whether the process is gone: no process of that number runs (one that does may have taken the
// number of a process that is gone, and is taken for it).
bool ProcessIsGone(uint64_t process);

// Removes the file at path unless a process still has it open for writing, where the system can
// tell. Returns whether it was removed.
bool RemoveUnlessWritten(const std::string& path);

// ---- The fsync policy, for both systems.

// What a file that v4conv writes is for.
enum class WrittenFile {
  Output,  // one of convert's output files, one per picture
  Whole,   // pack's NEWFILE or sheet's PNG: the one file that the command makes
};

// Whether the file is forced to disk (fsync; FlushFileBuffers and a written-through move) before it
// is renamed over its final name. A whole file is: it is one file, often put over an earlier one
// of its name (a game file packed again and again), and the rename alone may reach the disk before
// the data, so that a crash of the system would leave an empty or partial file in place of both the
// old one and the new. convert's output files are not: they are many and small, a sync each costs
// several times the whole conversion (the 505 files of the sample set took 0.4 to 0.5 s with one,
// 0.1 s without), and a file lost so is converted again from its game file.
constexpr bool SyncedBeforeRename(WrittenFile file) { return file == WrittenFile::Whole; }

// ---- WriteWholeFile's blocks (CliSystem.cpp).

// Hands every byte of bytes to write, read a block of 1 MB at a time, until write returns a
// failure. Returns write's failure, or BytesUnreadable when a block could not be read. Used by each
// system's WriteWholeFile.
CliError ForEachBlock(const GameFileSource& bytes,
                      const std::function<CliError(std::span<const uint8_t>)>& write);

// ---- Each system's own (CliSystemPosix.cpp, CliSystemWin32.cpp).

// The system's text for one of its codes, without a closing full stop or line end. Used by
// CliErrorText.
std::string SystemCodeText(int code);

#if !defined(_WIN32)
// ---- The POSIX calls of a written file, shared by WriteWholeFile and the write-behind.

// Writes all of count bytes to fd: the one write-all loop of POSIX. Returns the failure.
CliError WriteAll(int fd, const uint8_t* bytes, std::size_t count);

// Creates the file that is to become finalPath (relative to directory, AT_FDCWD for the current
// one), with mode 0666 less the umask as for any new file: without a name where the file system
// makes such files (temporary left empty), else under its temporary name, exclusively; either way
// locked while it is open, for RemoveUnlessWritten. Returns the failure, or sets fd to it open for
// writing.
CliError CreateTemporary(int directory, const std::string& finalPath, std::string& temporary,
                         int& fd);

// Ends the temporary file open as fd, whose writing came to error: with keep and no failure, it is
// forced to disk when the policy says so, checked to be replaceable over finalPath
// (CheckReplaceableAt), given its temporary name if it has none yet, closed and renamed over
// finalPath; else it is closed and removed. Returns the first failure, error's included.
CliError PlaceTemporary(int directory, int fd, std::string& temporary, const std::string& finalPath,
                        bool keep, WrittenFile file, CliError error);

// Whether what finalPath (relative to directory) names may be replaced by a file of the kind: not
// a folder, a device or the like, and for a whole file one that the user may write.
CliError CheckReplaceableAt(int directory, const std::string& finalPath, WrittenFile file);
#endif
