/*
 * Implements the file calls of CliFiles.h on POSIX, with the file descriptor itself as the
 * SystemFile value. Queries by path follow symbolic links and answer a failed call with a plain
 * no, -1 or an empty set; only OpenFileForReading passes the error code on.
 */
#include "cli/CliFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SystemFile OpenFileForReading(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // error is written only on failure, so a caller must look at the returned handle first.
  if (fd < 0) error = errno;
  return fd < 0 ? kNoFile : fd;
}

int64_t SizeOfOpenFile(SystemFile file) {
  struct stat info {};
  if (fstat(static_cast<int>(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count) {
  // off_t is signed, and a larger offset would turn negative in the cast below.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  for (;;) {
    // pread takes the offset with the call and leaves the descriptor's own position alone; a read
    // interrupted by a signal is repeated.
    const ssize_t done =
        pread(static_cast<int>(file), destination, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    return done <= 0 ? 0 : static_cast<std::size_t>(done);
  }
}

void CloseOpenFile(SystemFile file) { close(static_cast<int>(file)); }

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t SizeOfRegularFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool AreSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  // Device and inode together identify a file. Both paths must exist, so two missing ones are not
  // the same.
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::set<std::string> RegularFilesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    // The name is looked up relative to the open directory, so no path has to be joined.
    // Subdirectories, with "." and "..", fail the regular-file test.
    struct stat info {};
    // Links are followed, as for any file opened by its name.
    if (fstatat(dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      names.insert(entry->d_name);
    }
  }
  closedir(listing);
  return names;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // Both "out" and "out/" with "A.BMP" give "out/A.BMP".
  return directory.back() == '/' ? directory + name : directory + '/' + name;
}

DirectoryFailure KindOfDirectoryFailure(int error) {
  if (error == ENOENT) return DirectoryFailure::Missing;
  if (error == ENOTDIR) return DirectoryFailure::NotADirectory;
  return DirectoryFailure::Other;
}

std::string SystemErrorText(int error) { return std::strerror(error); }
