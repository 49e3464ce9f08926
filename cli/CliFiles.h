// The files and directories that v4conv looks at, read and lists. Paths are UTF-8 strings; each
// system's file (CliFilesPosix.cpp, CliFilesWin32.cpp) turns them into what its calls take. The
// output files are written by OutputWriter, and whole files by WholeFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// An open file: a file descriptor, or a Windows HANDLE.
using SystemFile = std::intptr_t;
constexpr SystemFile kNoFile = -1;

// Opens the file at path for reading. Returns kNoFile, with error set to the system's code, when it
// cannot be opened. Called once per job by RunCliJob.
SystemFile OpenFileForReading(const std::string& path, int& error);

// Size of the open file in bytes, or -1 when it is not a regular file or its size cannot be told.
int64_t SizeOfOpenFile(SystemFile file);

// Reads up to count bytes at offset into destination. Returns how many were read: fewer than count
// at the end of the file, 0 on failure.
std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count);

void CloseOpenFile(SystemFile file);

// Whether path names an existing directory.
bool IsDirectory(const std::string& path);

// Size of the regular file at path in bytes, or -1 when there is none.
int64_t SizeOfRegularFile(const std::string& path);

// Whether both paths name one existing file (by another name, a link, or the same name).
bool AreSameFile(const std::string& a, const std::string& b);

// The names of the regular files in directory; none when it cannot be read.
std::set<std::string> RegularFilesIn(const std::string& directory);

// directory and name joined with the system's separator where directory does not end in one; name
// alone when directory is empty (the current directory).
std::string JoinPath(const std::string& directory, const std::string& name);

// What a failure to open a path as a directory was, from its error code, for the message that says
// it in the tool's own words.
enum class DirectoryFailure { Missing, NotADirectory, Other };
DirectoryFailure KindOfDirectoryFailure(int error);

// The system's text for an error code of the calls above, of OutputWriter and of WholeFile.
std::string SystemErrorText(int error);
