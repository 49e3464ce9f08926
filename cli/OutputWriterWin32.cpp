// OutputWriter on Windows: the same contract as the POSIX writer's, served on the job's own thread.
// Each file is created in the output directory under a temporary name beside its final one, its
// path given to the system in full (in the "\\?\" form when it is long, so that the directory may
// be as long as the system takes). Its bytes are gathered in one block and written a block at a
// time; once it is finished it is moved to its final name, or removed when it was abandoned or a
// write failed: no half-written file is ever left. Every failure is told to the job at the append
// or finish it belongs to, so there are never late failures. The errors are the system's codes
// (GetLastError), which SystemErrorText puts into words.
//
// One thread, not the POSIX writer's two, to keep this file to the system calls: the threads'
// hand-over would be a second copy of the POSIX writer's. The job waits for its writes (under wine,
// 1.6 s of the 2.4 s that the BMP files of the sample set take), while the core still decodes
// BK.AFS ahead on threads of its own.
#include "cli/OutputWriter.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "cli/CliFiles.h"
#include "cli/WidePath.h"

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

struct FileUnderWay {
  bool open = false;
  std::wstring finalPath;
  std::wstring temporaryPath;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int error = 0;           // the first failure of this file, 0 while there is none
  std::size_t filled = 0;  // bytes waiting in block
};

std::string directory;  // what the files' names are joined to; empty for the current directory
FileUnderWay current;
std::unique_ptr<uint8_t[]> block;

// Creates the file under the name ".NAME.PID-N" in its directory, never over an existing file.
// Returns 0, or the system's code of the failure.
int CreateTemporary(const std::string& finalPath) {
  const std::size_t separator = finalPath.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::string stem = finalPath.substr(0, nameStart) + '.' + finalPath.substr(nameStart) +
                           '.' + std::to_string(GetCurrentProcessId()) + '-';
  for (int attempt = 0;; ++attempt) {
    current.temporaryPath = SystemPath(stem + std::to_string(attempt));
    current.handle = CreateFileW(current.temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (current.handle != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 99) {
      return static_cast<int>(error);
    }
  }
}

// Writes the gathered bytes. Returns 0, or the system's code of the failure.
int WriteBlock() {
  const uint8_t* next = block.get();
  std::size_t left = current.filled;
  current.filled = 0;
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(current.handle, next, static_cast<DWORD>(left), &written, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    next += written;
    left -= written;
  }
  return 0;
}

}  // namespace

int OutputWriterUseDirectory(const std::string& path) {
  if (!path.empty()) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ERROR_DIRECTORY;
  }
  directory = path;
  return 0;
}

void OutputWriterOpen(const std::string& name) {
  if (!block) block = std::make_unique<uint8_t[]>(kBlockSize);
  const std::string finalPath = JoinPath(directory, name);
  current = FileUnderWay{};
  current.open = true;
  current.finalPath = SystemPath(finalPath);
  current.error = CreateTemporary(finalPath);
}

int OutputWriterAppend(const void* bytes, std::size_t count) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (current.error == 0 && count > 0) {
    if (current.filled == kBlockSize) {
      current.error = WriteBlock();
      if (current.error != 0) break;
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

int OutputWriterFinish(bool keep) {
  if (keep && current.error == 0) current.error = WriteBlock();
  const int earlier = current.error;
  int error = earlier;
  if (current.handle != INVALID_HANDLE_VALUE) {
    if (!CloseHandle(current.handle) && error == 0) error = static_cast<int>(GetLastError());
    const bool kept = keep && error == 0 &&
                      MoveFileExW(current.temporaryPath.c_str(), current.finalPath.c_str(),
                                  MOVEFILE_REPLACE_EXISTING) != 0;
    if (keep && error == 0 && !kept) error = static_cast<int>(GetLastError());
    if (!kept) DeleteFileW(current.temporaryPath.c_str());
  }
  current = FileUnderWay{};
  return keep ? error : earlier;
}

std::vector<LateFailure> OutputWriterTakeFailures() { return {}; }

void OutputWriterStop() {
  if (current.open) OutputWriterFinish(false);
}
