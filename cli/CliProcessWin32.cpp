#include "cli/CliProcess.h"

#include <windows.h>

#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "cli/WidePath.h"

namespace {

std::atomic<int> interrupted{0};

// Called by the system on a thread of its own when Ctrl-C or Ctrl-Break is pressed in the console:
// the job sees the flag between chunks, rows and pictures and ends cleanly, as on SIGINT.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = 1;
  return TRUE;
}

// The console behind a standard handle, or null when the handle is a file or a pipe.
HANDLE ConsoleOf(DWORD standardHandle) {
  const HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return nullptr;
  }
  return handle;
}

// A console shows UTF-16, whatever its code page: the text goes to it with WriteConsoleW. A file
// or a pipe gets the UTF-8 bytes, as on other systems.
void Print(std::FILE* stream, DWORD standardHandle, const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.pop_back();
  const HANDLE console = ConsoleOf(standardHandle);
  if (console == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = Utf8ToWide(text);
  DWORD written = 0;
  WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

void PrintOut(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Print(stdout, STD_OUTPUT_HANDLE, format, arguments);
  va_end(arguments);
}

void PrintError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Print(stderr, STD_ERROR_HANDLE, format, arguments);
  va_end(arguments);
}

bool StandardErrorIsTerminal() { return ConsoleOf(STD_ERROR_HANDLE) != nullptr; }

void ClearTerminalLine() {
  const HANDLE console = ConsoleOf(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (console == nullptr || !GetConsoleScreenBufferInfo(console, &screen)) return;
  const COORD lineStart{0, screen.dwCursorPosition.Y};
  DWORD cleared = 0;
  FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(screen.dwSize.X), lineStart,
                              &cleared);
  SetConsoleCursorPosition(console, lineStart);
}

void InstallCancelHandlers() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

int CliInterrupted() { return interrupted; }

unsigned ProcessorsAvailable() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) {
    return std::thread::hardware_concurrency();
  }
  return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
}
