// The shell's handles, kept in converterState as ShellHandle (void*), in their Win32 types.
#pragma once

#include <windows.h>

#include "core/ConverterState.h"

// kInvalidShellFile has the bits of INVALID_HANDLE_VALUE: inputFile holds it when no input is open.

inline HWND MainWindow() { return static_cast<HWND>(converterState.mainWindow); }
inline HWND ProgressDialog() { return static_cast<HWND>(converterState.progressDialog); }
inline HMENU MainMenu() { return static_cast<HMENU>(converterState.mainMenu); }
inline HINSTANCE AppInstance() { return static_cast<HINSTANCE>(converterState.appInstance); }
inline HBITMAP DisplayBitmap() { return static_cast<HBITMAP>(converterState.displayBitmap); }
inline HANDLE WorkerThread() { return converterState.workerThread; }
inline HANDLE InputFile() { return converterState.inputFile; }
