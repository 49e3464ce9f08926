#include "shell/MainWindow.h"

#include <shellapi.h>

#include "core/ConverterState.h"
#include "shell/Conversion.h"
#include "shell/DisplaySurface.h"
#include "shell/FileQueue.h"
#include "shell/OptionDialogs.h"
#include "shell/ShellHandles.h"
#include "shell/ShellMessages.h"
#include "shell/ShellState.h"
#include "shell/resources/resource.h"

namespace {

void OnCreate(HWND window) {
  if (converterState.displayCreated == 0) {
    converterState.displayCreated = 1;
    InitDisplay(window);
  }
  DragAcceptFiles(window, TRUE);
}

// Exit and the close box: a running job is stopped and awaited before the window goes, so that the
// worker never outlives the buffers it works in.
void OnExit(HWND window) {
  StopConversionForExit();
  DestroyWindow(window);
}

void OnCommand(HWND window, WORD command) {
  switch (command) {
    case IDM_CONVERT:
      converterState.runMode = 0;
      StartConversion(window, 0);
      break;
    case IDM_VIEW:
      converterState.runMode = ModeViewOnly;
      StartConversion(window, ModeViewOnly);
      break;
    case IDM_EXIT: OnExit(window); break;
    case IDM_BGCOLOR: ChooseBackgroundColor(window); break;
    case IDM_VERSION:
      DialogBoxParamW(AppInstance(), L"" RES_ABOUTBOX, window, AboutDlgProc, 0);
      break;
    default: break;
  }
}

// UM_REFRESH, sent by the worker after each picture. Once a cancel has been handled no picture is
// shown, even one whose refresh was already on its way.
void OnRefresh() {
  if (!shellState.cancelRequested) RefreshDisplay(converterState.displayPixels);
  if (InSendMessage()) ReplyMessage(4);
}

void OnJobDone() {
  if (converterState.queueBuffer[0] != '\0') SendMessageW(MainWindow(), UM_NEXTFILE, 0, 0);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_CLOSE: OnExit(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: PaintDisplay(window); return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam)); return 0;
    case WM_DROPFILES: QueueDroppedFiles(window, reinterpret_cast<HDROP>(wParam)); return 0;
    case UM_NEXTFILE: StartNextQueuedJob(window); return 0;
    case UM_REFRESH: OnRefresh(); return 0;
    case UM_JOBDONE: OnJobDone(); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
