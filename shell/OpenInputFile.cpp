#include "shell/OpenInputFile.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#include "cli/WidePath.h"
#include "core/ConverterState.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"
#include "shell/ShowMessageBox.h"

namespace {

constexpr DWORD kPathBufferSize = 256;         // bytes of a path, its NUL included
constexpr std::size_t kQueuedPathBytes = 248;  // of queuedPath, its NUL among them

// Lets the user choose the input. Returns 0 with the path in path (UTF-8), 1 when the dialog was
// closed without a choice, -1 when the chosen path does not fit (after a warning box): the dialog
// takes as many characters as the path may have bytes, and the path is refused when its UTF-8
// takes more.
int ChooseInputPath(HWND ownerWindow, char (&path)[kPathBufferSize]) {
  wchar_t chosen[kPathBufferSize];
  chosen[0] = L'\0';  // no file name is proposed
  OPENFILENAMEW choice;
  std::memset(&choice, 0, sizeof choice);
  choice.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  choice.hwndOwner = ownerWindow;
  choice.lpstrFilter = kInputFilter;
  choice.nFilterIndex = 1;
  choice.lpstrFile = chosen;
  choice.nMaxFile = kPathBufferSize;
  choice.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (GetOpenFileNameW(&choice)) {
    const std::string utf8 = WideToUtf8(chosen);
    if (utf8.size() < kPathBufferSize) {
      std::memcpy(path, utf8.c_str(), utf8.size() + 1);
      return 0;
    }
  } else if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) {
    return 1;
  }
  ShowMessageBox(ownerWindow, kTextChosenPathTooLong, kProgramTitle, MB_OK | MB_ICONWARNING);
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
  converterState.inputFile = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (converterState.inputFile == INVALID_HANDLE_VALUE) {
    ShowMessageBox(ownerWindow, kTextCannotRead, path, MB_OK | MB_ICONWARNING);
    return -1;
  }
  std::memcpy(shellState.inputPath, path, sizeof path);
  return 0;
}
