#include "shell/Conversion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/WidePath.h"
#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "extract/FileKind.h"
#include "output/OutputName.h"
#include "shell/OpenInputFile.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/ShellTexts.h"
#include "shell/ShowMessageBox.h"
#include "shell/resources/resource.h"

namespace {

void SetJobCommandsEnabled(bool enabled) {
  const HMENU menu = MainMenu();
  if (menu == nullptr) return;
  const UINT state = enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
  EnableMenuItem(menu, IDM_CONVERT, state);
  EnableMenuItem(menu, IDM_VIEW, state);
}

// Whether every output name fits after the program's directory in an output path; the names of all
// kinds are of one length.
bool OutputDirectoryUsable() {
  const std::size_t nameLength =
      PictureName(kindPrefixTable[KindBK], 0, PictureFileForm::Bmp).size();
  return !shellState.programDirectoryUnusable &&
         std::strlen(converterState.programDirectory) + nameLength < kOutputPathSize;
}

// Whether a file can be made in the program's directory: one is created there and removed at once.
// A folder that refuses it (a folder of the system, a read-only medium) would refuse every output.
bool OutputDirectoryWritable() {
  const std::wstring probe = Utf8ToWide(std::string(converterState.programDirectory) + ".V4Conv." +
                                        std::to_string(GetCurrentProcessId()) + "-probe");
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileW(probe.c_str());
  return true;
}

void WarnOfUnwritableDirectory(HWND window) {
  char text[1024];
  std::snprintf(text, sizeof text, kTextProgramDirectoryNotWritable,
                converterState.programDirectory);
  ShowMessageBox(window, text, kProgramTitle, MB_OK | MB_ICONWARNING);
}

// Closes the input, the progress dialog and the worker's handle, waiting for the worker to end,
// and enables Convert and View. Runs once per job, on the main thread.
void EndJob() {
  if (InputFile() != kInvalidShellFile) {
    CloseHandle(InputFile());
    converterState.inputFile = kInvalidShellFile;
  }
  if (ProgressDialog() != nullptr) {
    DestroyWindow(ProgressDialog());
    converterState.progressDialog = nullptr;
  }
  if (WorkerThread() != nullptr) {
    WaitForSingleObject(WorkerThread(), INFINITE);
    CloseHandle(WorkerThread());
    converterState.workerThread = nullptr;
  }
  SetJobCommandsEnabled(true);
}

BOOL CALLBACK CloseMessageBox(HWND window, LPARAM) {
  wchar_t className[16];
  if (GetClassNameW(window, className, 16) > 0 && std::wcscmp(className, L"#32770") == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

void ShowSkipSummary() {
  char text[4096];  // twelve lines of UTF-8 Japanese and the rest fit with room to spare
  FormatSkipSummary(shellState.skipped, text, sizeof text);
  ShowMessageBox(MainWindow(), text, shellState.inputPath, MB_OK | MB_ICONWARNING);
}

}  // namespace

void StartConversion(HWND window, uint32_t mode) {
  if (WorkerThread() != nullptr) return;  // one job at a time; the queue moves on when it ends
  if ((converterState.runMode & ModeViewOnly) == 0) {
    if (!OutputDirectoryUsable()) {
      ShowMessageBox(window, kTextProgramDirectoryTooLong, kProgramTitle, MB_OK | MB_ICONWARNING);
      return;
    }
    if (!OutputDirectoryWritable()) {
      WarnOfUnwritableDirectory(window);
      return;
    }
  }
  if (OpenInputFile(window, static_cast<int>(mode & ModeQueued)) != 0) return;

  shellState.cancelRequested = false;
  shellState.exiting = false;
  ClearSkipReport(shellState.skipped);
  SetJobCommandsEnabled(false);
  const HWND dialog =
      CreateDialogParamW(AppInstance(), L"" RES_INFOBOX, window, ProgressDlgProc, 0);
  converterState.progressDialog = dialog;
  DWORD threadId = 0;
  const HANDLE worker = dialog != nullptr
                            ? CreateThread(nullptr, 0, ConversionThread, window, 0, &threadId)
                            : nullptr;
  if (worker == nullptr) {
    EndJob();  // without its dialog or its worker the job cannot run: nothing is left open
    return;
  }
  // The worker reaches the main thread only through messages, which are not taken before this
  // function has returned, so the handle is stored before anything can clear it.
  converterState.workerThread = worker;
  converterState.workerThreadId = threadId;
  SetThreadPriority(worker, THREAD_PRIORITY_BELOW_NORMAL);
}

DWORD WINAPI ConversionThread(LPVOID) {
  ExtractFile();
  if (shellState.skipped.count > 0 && !shellState.exiting) ShowSkipSummary();
  SendMessageW(ProgressDialog(), UM_CLOSEPROGRESS, 0, 0);
  return 0;
}

void FinishConversion() {
  if (InSendMessage()) ReplyMessage(0);  // the worker has nothing left to do but end
  EndJob();
  if (shellState.cancelRequested) return;  // a cancelled job halts the queue
  converterState.queuedPath[0] = '\0';
  SendMessageW(MainWindow(), UM_JOBDONE, 0, 0);
}

void CancelConversion(HWND progressDialog) {
  if (WorkerThread() == nullptr || shellState.cancelRequested) return;
  shellState.cancelRequested = true;
  EnableWindow(GetDlgItem(progressDialog, IDCANCEL), FALSE);
}

void StopConversionForExit() {
  if (WorkerThread() == nullptr) return;
  shellState.exiting = true;
  shellState.cancelRequested = true;
  EnumThreadWindows(converterState.workerThreadId, CloseMessageBox, 0);
  for (;;) {
    HANDLE worker = WorkerThread();
    if (worker == nullptr) return;
    // Serves what the worker sends (progress, refresh, its closing message) and nothing else, so
    // that no command can start while the program is ending.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (WorkerThread() == nullptr) return;
    if (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
      EndJob();  // it ended without its closing message reaching the dialog
      return;
    }
  }
}
