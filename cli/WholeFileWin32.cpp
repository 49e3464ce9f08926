// WholeFile on Windows, with the UTF-16 file functions.
#include "cli/WholeFile.h"

#include <windows.h>

#include <algorithm>

#include "cli/CliFiles.h"
#include "cli/WidePath.h"

namespace {

std::string LastErrorText() { return SystemErrorText(static_cast<int>(GetLastError())); }

}  // namespace

std::string WriteWholeFile(const std::string& path, const GameFileSource& bytes) {
  const std::size_t separator = path.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // For path "C:\out\a.bin" in process 1234 the first name tried is "C:\out\.a.bin.1234-0"; a bare
  // "a.bin" gives ".a.bin.1234-0" in the current folder.
  const std::string stem = path.substr(0, nameStart) + '.' + path.substr(nameStart) + '.' +
                           std::to_string(GetCurrentProcessId()) + '-';
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = SystemPath(stem + std::to_string(attempt));
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW refuses a name that exists, so a taken name moves on to the next number; another
    // error, or a hundredth taken name (attempt 99), ends the search.
    if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 99)) {
      return LastErrorText();
    }
  }
  std::string problem = ForEachBlock(bytes, [file](std::span<const uint8_t> block) {
    std::size_t done = 0;
    while (done < block.size()) {
      DWORD written = 0;
      // ForEachBlock hands over at most 1 MB, so the count fits a DWORD.
      if (!WriteFile(file, block.data() + done, static_cast<DWORD>(block.size() - done), &written,
                     nullptr)) {
        return LastErrorText();
      }
      if (written == 0) return std::string("nothing more could be written");
      done += written;
    }
    return std::string();
  });
  if (problem.empty() && !FlushFileBuffers(file)) problem = LastErrorText();
  // Closed even after a problem: the file was opened without sharing, so neither the move nor the
  // deletion below could work while the handle is open. The first problem is the one kept.
  if (!CloseHandle(file) && problem.empty()) problem = LastErrorText();
  if (problem.empty() &&
      !MoveFileExW(temporary.c_str(), SystemPath(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    problem = LastErrorText();
  }
  if (!problem.empty()) DeleteFileW(temporary.c_str());
  return problem;
}
