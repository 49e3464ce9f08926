// v4conv's entry point on Windows: a console program with a wide entry point (linked with
// -municode), so that its arguments arrive in UTF-16 whatever the system's code page. They are
// converted to UTF-8 here, once; the paths among them go back to UTF-16 at each file function.
//
// Started from Explorer (a double-click, or files dropped on its icon) it has a console of its own,
// which closes as soon as it ends: it then says what it is and where to go instead, in the user's
// language, and waits for a key, so that the window does not flash and vanish.
#include <windows.h>
#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "cli/WidePath.h"
#include "core/Words.h"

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

// Says what the program is and waits for a key; when it cannot be said, it does not wait for a
// key that nobody was asked to press. Returns the exit status.
int GreetFromExplorer() {
  PrintOut(
      Words("v4conv.exe is the command-line converter of Vornelle4 Converter: it is used in a\n"
            "console. Open Command Prompt or PowerShell in this folder and type, for example:\n"
            "\n"
            "    v4conv.exe convert -o out BK.AFS\n"
            "    v4conv.exe --help\n"
            "\n"
            "To convert files by dropping them on a window, use V4Conv.exe, the desktop\n"
            "program, in the folder above this one. README-en.txt there tells more.\n"
            "\n"
            "Press any key to close this window.\n"));
  if (FinishStandardOutput().Failed()) return kExitFailure;
  _getwch();
  return kExitSuccess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  UseUserLanguage();
  if (StartedFromExplorer()) return GreetFromExplorer();
  // The standard streams carry the same bytes as on other systems: no "\r\n" for "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    // "/?" asks for the help, as it does of the system's own programs; no file has that name.
    const std::string argument = WideToUtf8(argv[i]);
    arguments.push_back(argument == "/?" ? "--help" : argument);
  }
  return CliMain(arguments);
}
