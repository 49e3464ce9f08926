// Starts a console program as Explorer does, with a console of its own (CREATE_NEW_CONSOLE), and
// checks what v4conv.exe promises then: its console shows what it is and that a key closes it, it
// waits for that key, and it ends with status 0 once a key is pressed. Run by cli.sh under wine.
//
// Usage: explorer-start.exe PROGRAM TEXT   TEXT: words the console must show
// Prints one line and exits with 0 when everything held, 1 when something did not.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::printf("explorer-start: %s\n", what);
  return 1;
}

// The text of the console that the process calling this is attached to.
std::wstring ScreenText() {
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO information;
  std::wstring text;
  if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &information)) {
    text.resize(static_cast<std::size_t>(information.dwSize.X) * information.dwSize.Y);
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), {0, 0},
                                &read);
    text.resize(read);
  }
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  return text;
}

// Presses and lets go of the key x in the console the process calling this is attached to.
bool PressKey() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    records[i].Event.KeyEvent.bKeyDown = i == 0;
    records[i].Event.KeyEvent.wRepeatCount = 1;
    records[i].Event.KeyEvent.wVirtualKeyCode = 'X';
    records[i].Event.KeyEvent.uChar.UnicodeChar = L'x';
  }
  DWORD written = 0;
  const bool pressed = WriteConsoleInputW(input, records, 2, &written) && written == 2;
  CloseHandle(input);
  return pressed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return Fail("usage: explorer-start.exe PROGRAM TEXT");
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                      nullptr, nullptr, &startup, &process)) {
    return Fail("the program could not be started");
  }
  FreeConsole();
  bool shown = false;
  for (int attempt = 0; attempt < 200 && !shown; ++attempt) {
    Sleep(100);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      return Fail("the program ended without waiting for a key");
    }
    if (!AttachConsole(process.dwProcessId)) continue;
    shown = ScreenText().find(argv[2]) != std::wstring::npos;
    if (!shown) FreeConsole();
  }
  if (!shown) return Fail("its console never showed the text");
  Sleep(500);
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
    return Fail("the program ended before a key was pressed");
  }
  if (!PressKey()) return Fail("no key could be pressed in its console");
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    return Fail("the program did not end after the key");
  }
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  if (status != 0) return Fail("the program ended with a status other than 0");
  std::printf("explorer-start: shown, waited for a key, ended with 0\n");
  return 0;
}
