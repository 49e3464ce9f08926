// v4conv's entry point on Windows: a console program with a wide entry point (linked with
// -municode), so that its arguments arrive in UTF-16 whatever the system's code page. They are
// converted to UTF-8 here, once; the paths among them go back to UTF-16 at each file function.
//
// Started from Explorer (a double-click, or files dropped on its icon) it has a console of its own,
// which closes as soon as it ends: it then says what it is and where to go instead, and waits for a
// key, so that the window does not flash and vanish.
#include <windows.h>
#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "cli/WidePath.h"

namespace {

// Whether the console is this process's alone, as the system gives a console program started from
// Explorer: GetConsoleProcessList counts every process attached to it, and from a command prompt
// the prompt is one of them. Standard output must be that console too: under a program that
// redirects it, nobody reads the screen.
bool StartedFromExplorer() {
  DWORD processes[2];
  DWORD mode = 0;
  return GetConsoleProcessList(processes, 2) == 1 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// The text of a console of its own, in English and in Japanese (this file is UTF-8).
const wchar_t* const kExplorerText =
    L"v4conv.exe is the command-line converter of Vornelle4 Converter: it is used in a\r\n"
    L"console. Open Command Prompt or PowerShell in this folder and type, for example:\r\n"
    L"\r\n"
    L"    v4conv.exe convert -o out BK.AFS\r\n"
    L"    v4conv.exe --help\r\n"
    L"\r\n"
    L"To convert files by dropping them on a window, use V4Conv.exe, the desktop\r\n"
    L"program, in the folder above this one. README-en.txt there tells more.\r\n"
    L"\r\n"
    L"v4conv.exe は Vornelle4 Converter のコマンドライン版です。\r\n"
    L"コマンド プロンプトか PowerShell で使います。\r\n"
    L"ドラッグ アンド ドロップで変換するには、ひとつ上のフォルダーの\r\n"
    L"V4Conv.exe を使ってください。詳しくは README-ja.txt をご覧ください。\r\n"
    L"\r\n"
    L"Press any key to close this window. 何かキーを押すと閉じます。\r\n";

// Says what the program is and waits for a key. Returns the exit status.
int GreetFromExplorer() {
  DWORD written = 0;
  const std::wstring text = kExplorerText;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                &written, nullptr);
  _getwch();
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (StartedFromExplorer()) return GreetFromExplorer();
  // The standard streams carry the same bytes as on other systems: no "\r\n" for "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));
  return CliMain(arguments);
}
