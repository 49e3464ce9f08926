// WholeFile on Windows, with the UTF-16 file functions.
#include "cli/WholeFile.h"

#include <windows.h>

#include <algorithm>

#include "cli/CliFiles.h"
#include "cli/WidePath.h"

namespace {

std::string LastErrorText() { return SystemErrorText(static_cast<int>(GetLastError())); }

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes) {
  int error = 0;
  const SystemFile file = OpenFileForReading(path, error);
  if (file == kNoFile) return SystemErrorText(error);
  const int64_t size = SizeOfOpenFile(file);
  std::string problem;
  if (size < 0) {
    problem = "it is not a regular file";
  } else if (static_cast<uint64_t>(size) > largest) {
    problem = "it is too large";
  } else {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t part = ReadFileAt(file, done, bytes.data() + done, bytes.size() - done);
      if (part == 0) {
        problem = "it ended while it was read";
        break;
      }
      done += part;
    }
  }
  CloseOpenFile(file);
  return problem;
}

std::string WriteWholeFile(const std::string& path, const GameFileReader& bytes) {
  const std::size_t separator = path.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::string stem = path.substr(0, nameStart) + '.' + path.substr(nameStart) + '.' +
                           std::to_string(GetCurrentProcessId()) + '-';
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = SystemPath(stem + std::to_string(attempt));
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 99)) {
      return LastErrorText();
    }
  }
  constexpr std::size_t kBlock = 1 << 20;
  std::string problem;
  std::vector<uint8_t> block;
  for (std::size_t at = 0; problem.empty() && at < bytes.Size(); at += block.size()) {
    block.resize(std::min(kBlock, bytes.Size() - at));
    try {
      bytes.Read(at, block);
    } catch (const GameFileReadError& error) {
      problem = std::string("its bytes could not be read: ") + error.what();
      break;
    }
    std::size_t done = 0;
    while (problem.empty() && done < block.size()) {
      DWORD written = 0;
      if (!WriteFile(file, block.data() + done, static_cast<DWORD>(block.size() - done), &written,
                     nullptr)) {
        problem = LastErrorText();
      } else if (written == 0) {
        problem = "nothing more could be written";
      }
      done += written;
    }
  }
  if (problem.empty() && !FlushFileBuffers(file)) problem = LastErrorText();
  if (!CloseHandle(file) && problem.empty()) problem = LastErrorText();
  if (problem.empty() &&
      !MoveFileExW(temporary.c_str(), SystemPath(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    problem = LastErrorText();
  }
  if (!problem.empty()) DeleteFileW(temporary.c_str());
  return problem;
}
