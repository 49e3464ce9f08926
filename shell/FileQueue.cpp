/*
 * Feeds the file queue from the command line and from dropped files, and starts its jobs.
 * ParseCommandLine fills the queue afresh, while QueueDroppedFiles adds to its end.
 * StartNextQueuedJob takes one entry and leaves it to StartConversion, but takes nothing while a
 * worker runs.
 */
#include "shell/FileQueue.h"

#include <cstdio>
#include <cstring>

#include "core/ConverterState.h"
#include "shell/CommandLineQueue.h"
#include "shell/Conversion.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"

namespace {

// Paths longer than the ANSI calls take are refused anyway; this leaves room to tell them apart.
constexpr DWORD kLongPathCapacity = 1024;

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }

void WarnOfFilesLeftOut(HWND owner, int count) {
  char text[256];
  std::snprintf(text, sizeof text, kTextQueueFull, count);
  MessageBoxA(owner, text, kProgramTitle, MB_OK | MB_ICONWARNING);
}

}  // namespace

void ParseCommandLine() {
  char programPath[kLongPathCapacity];
  const DWORD length = GetModuleFileNameA(nullptr, programPath, kLongPathCapacity);
  // GetModuleFileNameA returns the buffer's size when it had to cut the path, so 1024 counts as
  // unknown.
  const bool pathKnown = length > 0 && length < kLongPathCapacity;
  // An empty path still lets BuildCommandQueue fill the queue; only programDirectory ends up
  // empty.
  if (!pathKnown) programPath[0] = '\0';
  const CommandQueueReport report =
      BuildCommandQueue(GetCommandLineA(), programPath, IsAnsiLeadByte);
  shellState.programDirectoryUnusable = !pathKnown || report.programDirectoryTooLong;
  if (report.droppedEntries > 0) WarnOfFilesLeftOut(nullptr, report.droppedEntries);
}

void StartNextQueuedJob(HWND window) {
  if (WorkerThread() != nullptr) return;
  const QueuedEntry entry = TakeQueuedPath();
  if (entry.result == QueueTake::Empty) return;
  if (entry.result == QueueTake::TooLong) {
    // Room for an entry that fills the whole queue text, and its NUL. TakeQueuedPath has moved
    // past the entry, but its bytes are still in queueBuffer.
    char caption[kQueueTextLimit + 1];
    std::memcpy(caption, converterState.queueBuffer + entry.start,
                static_cast<std::size_t>(entry.length));
    caption[entry.length] = '\0';
    MessageBoxA(window, kTextQueuedPathTooLong, caption, MB_OK | MB_ICONWARNING);
    return;
  }
  converterState.runMode |= ModeQueued;  // the View bit stays as the last menu command left it
  StartConversion(window, converterState.runMode);
}

void QueueDroppedFiles(HWND window, HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  int leftOut = 0;
  for (UINT i = 0; i < count; ++i) {
    char path[kLongPathCapacity];
    // Without a buffer the call returns the length without the NUL, so only a length below the
    // capacity fits.
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    const bool fits =
        length < kLongPathCapacity && DragQueryFileA(drop, i, path, kLongPathCapacity) == length;
    if (!fits || !AppendQueueEntry(path)) ++leftOut;
  }
  // Releases the drop's memory, so the paths must be read before this.
  DragFinish(drop);
  if (leftOut > 0) WarnOfFilesLeftOut(window, leftOut);
  if (WorkerThread() == nullptr) SendMessageA(window, UM_NEXTFILE, 0, 0);
}
