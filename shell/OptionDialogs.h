// The two commands of the Option menu. Both run on the main thread and may be used while a job
// runs: their modal loops go on serving the job's messages.
#pragma once

#include <windows.h>

// Bgcolor: lets the user choose, in the standard colour dialog opened on the current colour, the
// background against which translucent pictures are blended. OK stores the colour in
// backgroundColor, where it reaches every pixel blended after it; cancel leaves it unchanged.
void ChooseBackgroundColor(HWND window);

// The About box "ABOUTBOX": OK, Enter, Escape and its close box end it with the result 1.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
