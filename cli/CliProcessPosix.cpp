#include "cli/CliProcess.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <thread>

namespace {

volatile sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

}  // namespace

void PrintOut(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stdout, format, arguments);
  va_end(arguments);
}

void PrintError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void ClearTerminalLine() { std::fputs("\r\033[K", stderr); }

void InstallCancelHandlers() {
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, nullptr);
  sigaction(SIGTERM, &handler, nullptr);
  // Past a file-size limit the kernel would end the process mid-write and leave the temporary file;
  // ignored, the write fails with EFBIG and the file is removed and reported like any failed write.
  signal(SIGXFSZ, SIG_IGN);
}

int CliInterrupted() { return interrupted; }

unsigned ProcessorsAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<unsigned>(CPU_COUNT(&set));
}
