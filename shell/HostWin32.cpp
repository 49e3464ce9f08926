// The desktop program's side of the host seam. Everything here runs on the job's worker thread: the
// input is the handle that OpenInputFile opened, each output is written with WriteFile to a
// temporary file in its folder and moved over its final name when whole, and the worker reaches the
// windows only through SendMessageW, waiting for each reply.
// The two boxes that must appear while the job goes on (an output that cannot be written, an input
// of no known size) are shown here, owned by the main window.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/WidePath.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputName.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"
#include "shell/ShowMessageBox.h"

namespace {

// The output being written: it goes to a temporary file beside its final name, which takes it
// only once it is whole, so that a picture on disk is always either the old file or the new one.
HANDLE outputFile = INVALID_HANDLE_VALUE;
std::wstring outputPath;     // the final name
std::wstring temporaryPath;  // the temporary file, removed when it cannot become outputPath

// Tries this many names for the temporary file before giving up: one left by a run that was
// killed keeps its name, and a name is only taken when it is free.
constexpr int kTemporaryAttempts = 100;

// ReadFile and WriteFile take at most a DWORD of bytes per call.
DWORD ClampToDword(std::size_t count) {
  return count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
}

// The temporary name of finalPath, in its own folder so that taking the final name is a rename on
// one volume, as the command-line tool names its own: ".NAME.<process id>-<attempt>".
std::wstring TemporaryName(const std::wstring& finalPath, int attempt) {
  const std::size_t separator = finalPath.find_last_of(L"\\/:");
  const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  return finalPath.substr(0, nameStart) + L"." + finalPath.substr(nameStart) + L"." +
         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
}

}  // namespace

int64_t HostInputSize() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(InputFile(), &size)) return -1;
  return size.QuadPart;
}

int HostInputSeek(uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (position.QuadPart < 0) return -1;
  return SetFilePointerEx(InputFile(), position, nullptr, FILE_BEGIN) ? 0 : -1;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  DWORD delivered = 0;
  if (!ReadFile(InputFile(), destination, ClampToDword(count), &delivered, nullptr)) return 0;
  return delivered;
}

// The desktop program says only that a file cannot be written (HostOutputFailed), not why: its
// output calls tell the core no reason.
int HostOutputCreate(const char* path, SystemError&) {
  outputPath = Utf8ToWide(path);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporaryPath = TemporaryName(outputPath, attempt);
    outputFile = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (outputFile != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return -1;
}

int HostOutputWrite(const void* bytes, std::size_t count, SystemError&) {
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(outputFile, next, ClampToDword(count), &written, nullptr) || written == 0) {
      return -1;
    }
    next += written;
    count -= written;
  }
  return 0;
}

int HostOutputClose(int keep, SystemError&) {
  const bool closed = CloseHandle(outputFile) != 0;
  outputFile = INVALID_HANDLE_VALUE;
  // The whole file replaces the old one in one step; a file that is not kept, whose last bytes may
  // not have reached the disk, or that cannot take the final name, goes, and the old one stays.
  if (keep != 0 && closed &&
      MoveFileExW(temporaryPath.c_str(), outputPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return 0;
  }
  DeleteFileW(temporaryPath.c_str());
  return -1;
}

void HostReportProgress(int32_t index, int32_t total) {
  const auto counter = static_cast<WPARAM>((static_cast<uint32_t>(total) & 0xFFFF) << 16 |
                                           (static_cast<uint32_t>(index) & 0xFFFF));
  SendMessageW(ProgressDialog(), UM_PROGRESS, counter, 0);
}

void HostShowPicture(const PictureFacts&) { SendMessageW(MainWindow(), UM_REFRESH, 0, 0); }

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  AddSkippedPicture(shellState.skipped, prefix, index, fault);
}

void HostOutputFailed(const char*, const SystemError&) {
  if (shellState.exiting) return;
  ShowMessageBox(MainWindow(), kTextCannotWrite, kCaptionFileStatus, MB_OK | MB_ICONEXCLAMATION);
}

void HostInputUnrecognised(int64_t size) {
  if (shellState.cancelRequested) return;
  char text[256];
  if (size < 0) {
    std::snprintf(text, sizeof text, "%s", kTextSizeUnreadable);
  } else {
    std::snprintf(text, sizeof text, kTextUnknownSize, static_cast<long long>(size));
  }
  ShowMessageBox(MainWindow(), text, shellState.inputPath, MB_OK | MB_ICONWARNING);
}

int HostCancelled() { return shellState.cancelRequested ? 1 : 0; }
