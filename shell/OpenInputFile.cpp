#include "shell/OpenInputFile.h"

#include <commdlg.h>

#include <cstring>

#include "core/ConverterState.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"

namespace {

constexpr DWORD kPathBufferSize = 256;
constexpr std::size_t kQueuedPathBytes = 248;  // of queuedPath, its NUL among them

// Lets the user choose the input. Returns 0 with the path in path, 1 when the dialog was closed
// without a choice, -1 when the chosen path does not fit (after a warning box).
int ChooseInputPath(HWND ownerWindow, char (&path)[kPathBufferSize]) {
  path[0] = '\0';  // no file name is proposed
  OPENFILENAMEA choice;
  std::memset(&choice, 0, sizeof choice);
  choice.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  choice.hwndOwner = ownerWindow;
  choice.lpstrFilter = kInputFilter;
  choice.nFilterIndex = 1;
  choice.lpstrFile = path;
  choice.nMaxFile = kPathBufferSize;
  choice.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&choice)) return 0;
  if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return 1;
  MessageBoxA(ownerWindow, kTextChosenPathTooLong, kProgramTitle, MB_OK | MB_ICONWARNING);
  return -1;
}

}  // namespace

int OpenInputFile(HWND ownerWindow, int useQueuedPath) {
  char path[kPathBufferSize];
  if (useQueuedPath != 0) {
    // The queue step refuses longer entries, so the path's NUL lies within these bytes.
    std::memcpy(path, converterState.queuedPath, kQueuedPathBytes);
    path[kQueuedPathBytes - 1] = '\0';
  } else {
    const int chosen = ChooseInputPath(ownerWindow, path);
    if (chosen != 0) return chosen;
  }
  converterState.inputFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (converterState.inputFile == INVALID_HANDLE_VALUE) {
    MessageBoxA(ownerWindow, kTextCannotRead, path, MB_OK | MB_ICONWARNING);
    return -1;
  }
  std::memcpy(shellState.inputPath, path, sizeof path);
  return 0;
}
