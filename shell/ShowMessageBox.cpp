#include "shell/ShowMessageBox.h"

#include "cli/WidePath.h"

// The shell keeps its strings in UTF-8 ("ファイル" is 12 bytes there, 8 in code page 932): a
// build that stored them in another character set would show garbage through the conversion.
static_assert(sizeof("ファイル") == 13, "compile the shell with the UTF-8 execution character set");

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  return MessageBoxW(owner, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), style);
}
