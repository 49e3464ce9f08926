// The Win32 test driver: starts V4Conv.exe under wine, drives it through its window messages, and
// checks what it shows and writes. Each test runs the program afresh in a folder of its own, where
// the program writes its files; the files the command-line tool wrote from the same inputs are the
// expected ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"

// ---- Tests and checks.

using TestFunction = void (*)();

struct TestRegistrar {
  TestRegistrar(const char* name, TestFunction function);
};

#define WIN32_TEST(name)                                   \
  static void name();                                      \
  static const TestRegistrar name##Registrar(#name, name); \
  static void name()

// Records a failed check of the running test, with where it was and what was expected.
void RecordFailure(const char* file, int line, const std::string& what);

// Thrown by REQUIRE to end the running test at a failed check that the rest depends on.
struct TestAborted {};

#define CHECK(condition) \
  ((condition) ? true : (RecordFailure(__FILE__, __LINE__, #condition), false))
#define CHECK_EQ(actual, expected) CheckEqual(__FILE__, __LINE__, #actual, (actual), (expected))
#define REQUIRE(condition)                           \
  do {                                               \
    if (!(condition)) {                              \
      RecordFailure(__FILE__, __LINE__, #condition); \
      throw TestAborted{};                           \
    }                                                \
  } while (0)

std::string Describe(const std::string& value);
std::string Describe(long long value);

template <typename Actual, typename Expected>
bool CheckEqual(const char* file, int line, const char* expression, const Actual& actual,
                const Expected& expected) {
  if (actual == expected) return true;
  if constexpr (std::is_integral_v<Actual>) {
    RecordFailure(file, line,
                  std::string(expression) + " is " + Describe(static_cast<long long>(actual)) +
                      ", expected " + Describe(static_cast<long long>(expected)));
  } else {
    RecordFailure(file, line,
                  std::string(expression) + " is " + Describe(std::string(actual)) + ", expected " +
                      Describe(std::string(expected)));
  }
  return false;
}

// ---- Where things are (set from the command line of the driver).

struct DriverPaths {
  std::string program;     // V4Conv.exe as built
  std::string probe;       // V4Probe.dll
  std::string work;        // a folder per test is made under it
  std::string inputs;      // the inputs the driver made (make-inputs)
  std::string expected;    // expected\<set>\ holds what the command-line tool wrote
  std::string samples;     // the generated sample set, or empty when there is none
  std::string shots;       // screenshots, as BMP files
  std::string console;     // v4conv.exe, the command-line converter
  std::string unwritable;  // a folder with V4Conv.exe and TB.BIN that refuses new files, or empty
};
extern DriverPaths paths;

// The running test's own folder under paths.work, created empty.
std::string TestFolder();

// Waits until condition holds, polling; fails the test (REQUIRE) after a generous limit, so that a
// hang is reported instead of stopping the run.
void WaitUntil(const std::function<bool()>& condition, const char* what);

// ---- The program under test.

class App {
 public:
  enum Placement {
    CopyProgram,     // V4Conv.exe is copied into the folder first
    ProgramInPlace,  // the folder holds it already (and may refuse new files)
  };
  // Starts V4Conv.exe in folder with the arguments (already quoted as the command line wants
  // them), then waits for its main window and places the probe on it.
  App(const std::string& folder, const std::string& arguments, Placement placement = CopyProgram);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND window() const { return window_; }
  DWORD processId() const { return process_.dwProcessId; }
  const std::string& folder() const { return folder_; }

  // Posts a menu command, as choosing it does.
  void Command(int id) const;
  // Returns once the program's main thread has handled every message sent or posted before.
  void Sync() const;
  // The menu as the program's own process sees it.
  ProbeShared& Menu() const;
  // The client area's pixels, read back from the window.
  const ProbeShared& Client() const;
  // Arms the trap of Probe.h: action when message comes for the count-th time.
  void ArmTrap(uint32_t message, int32_t count, TrapAction action, uint32_t command = 0) const;
  bool TrapFired() const;

  // Visible top-level windows of the program other than the main window, by caption.
  HWND FindTopLevel(const std::string& caption) const;
  HWND WaitForTopLevel(const std::string& caption) const;
  // The standard dialogs have captions of the platform's own; they are found by a control they
  // hold.
  HWND WaitForDialogWithControl(int controlId) const;
  HWND ProgressDialog() const { return FindTopLevel("Process..."); }
  // How many visible top-level windows the program has besides its main window.
  int OtherWindowCount() const;
  // Waits until no job runs: the progress dialog is gone and Convert is enabled again.
  void WaitForIdle() const;
  // Jobs that have ended since the probe was placed (the first job of the command line may start
  // before it is).
  int32_t JobsEnded() const;
  // Waits until count jobs have ended, and then until no job runs.
  void WaitForJobsEnded(int32_t count) const;
  // Waits for the end of the next job started from the menu.
  void WaitForJobEnd() { WaitForJobsEnded(++jobsAwaited_); }
  // Whether the menu item with id is grayed.
  bool Grayed(uint32_t id) const;

  // Waits for the program to end and returns its exit code.
  DWORD WaitForExit() const;
  bool Running() const;

 private:
  std::string folder_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  HHOOK hook_ = nullptr;
  int32_t jobsAwaited_ = 0;
};

// ---- Windows of other processes. Every string of the driver is UTF-8; texts and paths go through
// the wide calls, so that they read the same whatever the ANSI code page wine runs with.

std::string WindowText(HWND window);
std::wstring WindowTextW(HWND window);
std::string ClassOf(HWND window);
std::vector<HWND> Children(HWND parent);
// The text of a message box (its static text control).
std::string MessageBoxText(HWND box);
// Ends a message box or dialog as its OK button would.
void PressOk(HWND dialog);
void PressCancel(HWND dialog);
// Waits until window is gone.
void WaitGone(HWND window, const char* what);

// Saves the screen's pixels under window (its frame included) as shots\name.bmp.
void Screenshot(HWND window, const std::string& name);

// The open-file dialog of the platform, as the Convert and View commands open it.
HWND WaitForOpenFileDialog(const App& app);
// Types path as the file name in the open-file dialog and presses its OK button.
void ChooseInOpenDialog(const App& app, const std::string& path);
// Waits for a message box of the program with caption and returns it.
HWND WaitForBox(const App& app, const std::string& caption);

// ---- Files.

std::vector<uint8_t> ReadBytes(const std::string& path);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// Names of the files (not folders) in folder matching pattern, sorted.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern = "*");
std::string Join(const std::string& folder, const std::string& name);
// Quotes a path for a command line.
std::string Quoted(const std::string& path);
// Copies the input named into folder under the name as, and returns the copy's path.
std::string CopyInput(const char* name, const std::string& folder, const std::string& as);

// Checks that folder holds exactly the files named (as in expectedSet, or all of expectedSet when
// names is empty) and that each is byte for byte the file of the command-line tool.
void CheckSameFiles(const std::string& folder, const std::string& expectedSet,
                    const std::vector<std::string>& names = {});

// The 640 x 448 display that a picture file leaves on screen: its top-left part through its colour
// table (or as it is, for 24-bit files), on black. Blue, green, red, top row first.
std::vector<uint8_t> DisplayOfBmp(const std::string& path);
// Checks the app's client area against a display; reports the first differing pixel.
void CheckClientShows(const App& app, const std::vector<uint8_t>& display, const char* what);
bool ClientShows(const App& app, const std::vector<uint8_t>& display);

// Waits until folder holds count BMP files.
void WaitForFiles(const std::string& folder, std::size_t count);
// Whether another program could open path for writing now, that is, nobody holds it open.
bool NobodyHolds(const std::string& path);
// Names of TB.BIN's pictures from first to last, inclusive.
std::vector<std::string> TbNames(int first, int last);

// ---- Names of the pictures V4Conv.exe writes.
std::string TbName(int index);  // "TB_005.BMP"
