#include "shell/FileQueue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/WidePath.h"
#include "core/ConverterState.h"
#include "shell/CommandLineQueue.h"
#include "shell/Conversion.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"
#include "shell/ShowMessageBox.h"

namespace {

// Paths longer than the program's buffers take are refused anyway; this leaves room to tell them
// apart.
constexpr DWORD kLongPathCapacity = 1024;

// The queue's text is UTF-8, taken from the wide command line: no byte of a character of several
// bytes is below 0x80, so none is ever taken for a backslash, a colon, a quote or a space.
bool NoLeadBytes(unsigned char) { return false; }

void WarnOfFilesLeftOut(HWND owner, int count) {
  char text[256];
  std::snprintf(text, sizeof text, kTextQueueFull, count);
  ShowMessageBox(owner, text, kProgramTitle, MB_OK | MB_ICONWARNING);
}

}  // namespace

void ParseCommandLine() {
  wchar_t programPath[kLongPathCapacity];
  const DWORD length = GetModuleFileNameW(nullptr, programPath, kLongPathCapacity);
  const bool pathKnown = length > 0 && length < kLongPathCapacity;
  const std::string program = pathKnown ? WideToUtf8({programPath, length}) : std::string();
  const std::string commandLine = WideToUtf8(GetCommandLineW());
  const CommandQueueReport report =
      BuildCommandQueue(commandLine.c_str(), program.c_str(), NoLeadBytes);
  shellState.programDirectoryUnusable = !pathKnown || report.programDirectoryTooLong;
  if (report.droppedEntries > 0) WarnOfFilesLeftOut(nullptr, report.droppedEntries);
}

void StartNextQueuedJob(HWND window) {
  if (WorkerThread() != nullptr) return;
  const QueuedEntry entry = TakeQueuedPath();
  if (entry.result == QueueTake::Empty) return;
  if (entry.result == QueueTake::TooLong) {
    char caption[kQueueTextLimit + 1];
    std::memcpy(caption, converterState.queueBuffer + entry.start,
                static_cast<std::size_t>(entry.length));
    caption[entry.length] = '\0';
    ShowMessageBox(window, kTextQueuedPathTooLong, caption, MB_OK | MB_ICONWARNING);
    return;
  }
  converterState.runMode |= ModeQueued;  // the View bit stays as the last menu command left it
  StartConversion(window, converterState.runMode);
}

void QueueDroppedFiles(HWND window, HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  int leftOut = 0;
  for (UINT i = 0; i < count; ++i) {
    wchar_t path[kLongPathCapacity];
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    const bool fits =
        length < kLongPathCapacity && DragQueryFileW(drop, i, path, kLongPathCapacity) == length;
    if (!fits || !AppendQueueEntry(WideToUtf8({path, length}).c_str())) ++leftOut;
  }
  DragFinish(drop);
  if (leftOut > 0) WarnOfFilesLeftOut(window, leftOut);
  if (WorkerThread() == nullptr) SendMessageW(window, UM_NEXTFILE, 0, 0);
}
