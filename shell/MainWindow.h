// The main window: a fixed 640 x 448 client area that shows the display surface, the menu "MYAPP"
// with its five commands, and the private messages through which the queue and the worker reach it.
#pragma once

#include <windows.h>

// Registers the window class with RegisterClassExW and its 16 x 16 small icon, from the ten members
// of windowClass. Returns the class atom, 0 on failure. Used where the platform's version asks.
ATOM RegisterMainClass(const WNDCLASSW& windowClass);

// The window procedure: each message's work is a small named function of its own.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
