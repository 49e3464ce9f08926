// What v4conv asks of the process's system beside its files: the standard streams and the
// terminal, the cancel by Ctrl-C, the processors. Implemented once per system (CliProcessPosix.cpp,
// CliProcessWin32.cpp).
#pragma once

// mingw's C++ runtime formats as C99 does (%zu, %lld), which is gnu_printf, not the ms_printf that
// printf means there.
#if defined(__MINGW32__)
#define V4_PRINTF_FORMAT(position) __attribute__((format(gnu_printf, position, position + 1)))
#else
#define V4_PRINTF_FORMAT(position) __attribute__((format(printf, position, position + 1)))
#endif

// Write a message formatted as printf does; its text, and the paths in it, are UTF-8. On a console
// that takes other characters the text is converted for it; everywhere else the UTF-8 bytes go out
// as they are, with no line-end translation.
void PrintOut(const char* format, ...) V4_PRINTF_FORMAT(1);
void PrintError(const char* format, ...) V4_PRINTF_FORMAT(1);

// Whether standard error is a terminal (a console on Windows): only then is the progress bar drawn.
bool StandardErrorIsTerminal();

// Clears the terminal's last line and puts the cursor at its start, so that the progress bar is
// drawn over itself and a message takes its place.
void ClearTerminalLine();

// Installs the handlers by which an interrupt (Ctrl-C, and SIGTERM where there is one) cancels the
// running job cleanly instead of ending the process.
void InstallCancelHandlers();

// Nonzero once the user has interrupted the tool.
int CliInterrupted();

// The processors this process may run on, which an affinity mask or a container may make fewer
// than the machine has.
unsigned ProcessorsAvailable();
