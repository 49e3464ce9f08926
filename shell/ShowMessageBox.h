// The desktop program's message boxes, through the wide call, from its UTF-8 texts and paths.
#pragma once

#include <windows.h>

// MessageBoxW with text and caption (UTF-8) turned into UTF-16. Returns what MessageBoxW returns.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
