#include <windows.h>

#include "shell/Conversion.h"
#include "shell/ShellMessages.h"
#include "shell/ShellTexts.h"
#include "shell/resources/resource.h"

namespace {

// Shows the low word and the high word of counter as "(index/total)".
void ShowCounter(HWND dialog, WPARAM counter) {
  wchar_t text[16];  // the longest, "(65535/65535)", takes 13 characters and its NUL
  wsprintfW(text, kCounterFormat, static_cast<int>(LOWORD(counter)),
            static_cast<int>(HIWORD(counter)));
  SetDlgItemTextW(dialog, IDC_COUNTER, text);
}

}  // namespace

INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SetDlgItemTextW(dialog, IDC_COUNTER, kCounterBeforeProgress); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) CancelConversion(dialog);
      return TRUE;
    case UM_PROGRESS:
      ShowCounter(dialog, wParam);
      if (InSendMessage()) ReplyMessage(0);
      return TRUE;
    case UM_CLOSEPROGRESS: FinishConversion(); return TRUE;
    default: return FALSE;
  }
}
