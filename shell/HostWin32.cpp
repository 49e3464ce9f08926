// The desktop program's side of the host seam. Everything here runs on the job's worker thread: the
// input is the handle that OpenInputFile opened, outputs are written with CreateFileA and
// WriteFile, and the worker reaches the windows only through SendMessageA, waiting for each reply.
// The two boxes that must appear while the job goes on (an output that cannot be written, an input
// of no known size) are shown here, owned by the main window.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputName.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"

namespace {

HANDLE outputFile = INVALID_HANDLE_VALUE;
char outputPath[kOutputPathSize];  // path of the open output, removed when it cannot be kept

// ReadFile and WriteFile take at most a DWORD of bytes per call.
DWORD ClampToDword(std::size_t count) {
  return count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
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
  std::strncpy(outputPath, path, sizeof outputPath - 1);
  outputPath[sizeof outputPath - 1] = '\0';
  outputFile = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  return outputFile == INVALID_HANDLE_VALUE ? -1 : 0;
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
  // A file that is not kept, or whose last bytes may not have reached the disk, does not stay.
  if (keep == 0 || !closed) {
    DeleteFileA(outputPath);
    return -1;
  }
  return 0;
}

void HostReportProgress(int32_t index, int32_t total) {
  const auto counter = static_cast<WPARAM>((static_cast<uint32_t>(total) & 0xFFFF) << 16 |
                                           (static_cast<uint32_t>(index) & 0xFFFF));
  SendMessageA(ProgressDialog(), UM_PROGRESS, counter, 0);
}

void HostShowPicture(const PictureFacts&) { SendMessageA(MainWindow(), UM_REFRESH, 0, 0); }

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  AddSkippedPicture(shellState.skipped, prefix, index, fault);
}

void HostOutputFailed(const char*, const SystemError&) {
  if (shellState.exiting) return;
  MessageBoxA(MainWindow(), kTextCannotWrite, kCaptionFileStatus, MB_OK | MB_ICONEXCLAMATION);
}

void HostInputUnrecognised(int64_t size) {
  if (shellState.cancelRequested) return;
  char text[256];
  if (size < 0) {
    std::snprintf(text, sizeof text, "%s", kTextSizeUnreadable);
  } else {
    std::snprintf(text, sizeof text, kTextUnknownSize, static_cast<long long>(size));
  }
  MessageBoxA(MainWindow(), text, shellState.inputPath, MB_OK | MB_ICONWARNING);
}

int HostCancelled() { return shellState.cancelRequested ? 1 : 0; }
