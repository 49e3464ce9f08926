/*
 * Runs the real program in a process of its own and lets the tests operate it from outside. An App
 * starts the program, waits for its main window and hooks that window's thread with the probe
 * library. Tests then post commands and dialog clicks, while questions about the menu and the
 * client area go to the probe as a registered message and are answered in shared memory. Waiting
 * is done by polling with a time limit. The rest compares written files and shown pixels with
 * expected ones.
 */
#include "Driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/WidePath.h"
#include "core/Bytes.h"

DriverPaths paths;

namespace {

constexpr DWORD kPatienceMs = 30000;  // how long any wait may last before it counts as a hang
constexpr DWORD kPollMs = 10;

// Controls of the platform's open-file dialog: the file type list, and the file name box (a combo
// box in the explorer-style dialog, an edit box in the older one).
constexpr int kOpenDialogFilterCombo = 0x470;  // cmb1
constexpr int kOpenDialogNameCombo = 0x47C;    // cmb13
constexpr int kOpenDialogNameEdit = 0x480;     // edt1

// Windows gives the same number to every process that registers the same name, so the probe can
// recognise the message inside the program.
UINT ProbeMessage() {
  static const UINT message = RegisterWindowMessageA(kProbeMessageName);
  return message;
}

// Memory that this process shares by name with the probe, backed by the paging file. It is mapped
// at the first call and never unmapped, so its contents outlive each App.
ProbeShared& Shared() {
  static ProbeShared* shared = [] {
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(ProbeShared), kProbeSharedName);
    return static_cast<ProbeShared*>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeShared)));
  }();
  return *shared;
}

struct ProcessWindows {
  DWORD processId;
  std::vector<HWND> windows;
};

// Takes visible windows only, so a hidden one counts as closed to the functions built on this.
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<ProcessWindows*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == found->processId && IsWindowVisible(window)) found->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  ProcessWindows found{processId, {}};
  EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// Replaces a file that exists. A failure is passed over, since nothing but screenshots is written
// this way.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

std::string Describe(const std::string& value) { return "\"" + value + "\""; }
std::string Describe(long long value) { return std::to_string(value); }

// Tests the condition before the clock, so one that already holds returns without sleeping. When
// time runs out the failure is recorded and TestAborted leaves the test.
void WaitUntil(const std::function<bool()>& condition, const char* what) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, or 32 ms.
    if (GetTickCount() - start > kPatienceMs) {
      RecordFailure(__FILE__, __LINE__, std::string("timed out waiting for ") + what);
      throw TestAborted{};
    }
    Sleep(kPollMs);
  }
}

// ---- App.

App::App(const std::string& folder, const std::string& arguments, Placement placement)
    : folder_(folder) {
  // The program runs from the test's own folder, which is also its current directory. Without
  // CopyProgram a V4Conv.exe must already be there.
  const std::string program = Join(folder, "V4Conv.exe");
  if (placement == CopyProgram) {
    REQUIRE(CopyFileW(Utf8ToWide(paths.program).c_str(), Utf8ToWide(program).c_str(), FALSE));
  }
  std::string commandLine = Quoted(program);
  if (!arguments.empty()) commandLine += " " + arguments;
  // CreateProcessW may write into its command line, so it needs a buffer of its own that can be
  // changed.
  std::wstring wideCommandLine = Utf8ToWide(commandLine);
  STARTUPINFOW startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  REQUIRE(CreateProcessW(Utf8ToWide(program).c_str(), wideCommandLine.data(), nullptr, nullptr,
                         FALSE, 0, nullptr, Utf8ToWide(folder).c_str(), &startup, &process_));
  // The window's class identifies it, and it is found only once it is visible; until then there is
  // no thread to hook.
  WaitUntil(
      [&] {
        for (HWND candidate : TopLevelWindowsOf(process_.dwProcessId)) {
          if (ClassOf(candidate) == "MyApp") window_ = candidate;
        }
        return window_ != nullptr;
      },
      "the main window");
  // Loaded once for all tests and kept, because the hook procedure lives in this library.
  static const HMODULE probe = LoadLibraryA(paths.probe.c_str());
  REQUIRE(probe != nullptr);
  // GetProcAddress returns a generic function pointer; the export is the hook procedure.
  const auto hookProcedure =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, kProbeHookName)));
  REQUIRE(hookProcedure != nullptr);
  // A hook on another process's thread makes Windows load the library there. WH_CALLWNDPROC sees
  // sent messages before the window procedure does.
  hook_ = SetWindowsHookExA(WH_CALLWNDPROC, hookProcedure, probe,
                            GetWindowThreadProcessId(window_, nullptr));
  REQUIRE(hook_ != nullptr);
  // The shared memory may still hold the trap and the job count of an earlier App.
  ArmTrap(0, 0, TrapNone);
  Shared().jobsEnded = 0;
}

// Ends a program that the test left running. TerminateProcess only starts the ending, so the wait
// is needed before the process is gone and its files are let go.
App::~App() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, kPatienceMs);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// Posted, not sent: a command that opens a modal dialog would hold a sender until the dialog
// closed.
void App::Command(int id) const { PostMessageA(window_, WM_COMMAND, static_cast<WPARAM>(id), 0); }

void App::Sync() const {
  DWORD_PTR result = 0;
  // Comes back once the window's thread has taken the message; a thread that hangs fails the test
  // after the time limit instead of blocking it.
  REQUIRE(SendMessageTimeoutA(window_, ProbeMessage(), ProbeSync, 0, SMTO_NORMAL, kPatienceMs,
                              &result));
}

ProbeShared& App::Menu() const {
  DWORD_PTR result = 0;
  // -1 marks the answer as missing, so the check after the call tells a fresh answer from one left
  // by an earlier call. The reference returned is the shared memory itself, which the next call
  // overwrites.
  Shared().popupCount = -1;
  REQUIRE(SendMessageTimeoutA(window_, ProbeMessage(), ProbeMenu, 0, SMTO_NORMAL, kPatienceMs,
                              &result));
  REQUIRE(Shared().popupCount >= 0);
  return Shared();
}

const ProbeShared& App::Client() const {
  DWORD_PTR result = 0;
  // The same mark as in Menu: a width still negative afterwards means that the probe did not
  // answer.
  Shared().clientWidth = -1;
  REQUIRE(SendMessageTimeoutA(window_, ProbeMessage(), ProbeClient, 0, SMTO_NORMAL, kPatienceMs,
                              &result));
  REQUIRE(Shared().clientWidth >= 0);
  return Shared();
}

// Arms the probe to act on the given occurrence of a message. Pictures count from 0 and
// occurrences from 1, so a count of 6 on UM_REFRESH is the refresh of picture 5.
void App::ArmTrap(uint32_t message, int32_t count, TrapAction action, uint32_t command) const {
  ProbeShared& shared = Shared();
  // The action is cleared first and set last, so that the probe, in the other process, never sees
  // an armed action beside half-changed fields.
  shared.trapAction = TrapNone;
  shared.trapCommand = command;
  shared.trapMessage = message;
  shared.trapCount = count;
  shared.trapSeen = 0;
  shared.trapFired = 0;
  shared.trapAction = action;
}

bool App::TrapFired() const { return Shared().trapFired != 0; }

// Looks among the visible windows other than the main one; the caption is compared whole, as
// UTF-8. Returns nullptr when none has it.
HWND App::FindTopLevel(const std::string& caption) const {
  for (HWND candidate : TopLevelWindowsOf(process_.dwProcessId)) {
    if (candidate != window_ && WindowText(candidate) == caption) return candidate;
  }
  return nullptr;
}

int App::OtherWindowCount() const {
  int count = 0;
  for (HWND candidate : TopLevelWindowsOf(process_.dwProcessId))
    count += candidate != window_ ? 1 : 0;
  return count;
}

HWND App::WaitForTopLevel(const std::string& caption) const {
  HWND found = nullptr;
  // The caption also serves as the text of the timeout message.
  WaitUntil([&] { return (found = FindTopLevel(caption)) != nullptr; }, caption.c_str());
  return found;
}

HWND App::WaitForDialogWithControl(int controlId) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND candidate : TopLevelWindowsOf(process_.dwProcessId)) {
          // #32770 is the class of standard dialogs. The control tells them apart where a system
          // dialog's caption would depend on the language.
          if (ClassOf(candidate) == "#32770" && GetDlgItem(candidate, controlId) != nullptr)
            found = candidate;
        }
        return found != nullptr;
      },
      "a dialog");
  return found;
}

// Asks the probe for the menu anew at each call, so it can be polled, and searches each popup for
// the command.
bool App::Grayed(uint32_t id) const {
  const ProbeShared& menu = Menu();
  for (int p = 0; p < menu.popupCount; ++p) {
    for (int i = 0; i < menu.popups[p].itemCount; ++i) {
      if (menu.popups[p].items[i].id == id)
        return (menu.popups[p].items[i].state & MFS_GRAYED) != 0;
    }
  }
  // An unknown command is recorded as a failure and reported as not grayed, which lets the polling
  // in WaitForIdle end.
  RecordFailure(__FILE__, __LINE__, "no menu item " + std::to_string(id));
  return false;
}

void App::WaitForIdle() const {
  // The dialog is tested first, so the menu is asked for only once no progress dialog is left.
  WaitUntil([&] { return ProgressDialog() == nullptr && !Grayed(201); }, "the end of the job");
}

int32_t App::JobsEnded() const { return Shared().jobsEnded; }

// `count` is the total since the App was made, not a number of further jobs: with one job ended,
// waiting for two more takes 3.
void App::WaitForJobsEnded(int32_t count) const {
  WaitUntil([&] { return Shared().jobsEnded >= count; }, "the job's end");
  WaitForIdle();
}

DWORD App::WaitForExit() const {
  // The exit code means something only after the process has ended, hence the wait first.
  REQUIRE(WaitForSingleObject(process_.hProcess, kPatienceMs) == WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// A wait of no length just asks: a timeout means that the process has not ended.
bool App::Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

// ---- Windows.

std::string WindowText(HWND window) { return WideToUtf8(WindowTextW(window)); }

std::wstring WindowTextW(HWND window) {
  wchar_t text[2048];
  // Leaves an empty string if the call fails; text beyond 2047 characters is cut off.
  text[0] = L'\0';
  GetWindowTextW(window, text, 2048);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64];
  name[0] = '\0';
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::string MessageBoxText(HWND box) {
  for (HWND child : Children(box)) {
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    // The box's icon is a Static control too, so it is passed over by its style, and controls
    // without text are skipped.
    if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) != SS_ICON &&
        !WindowText(child).empty()) {
      return WindowText(child);
    }
  }
  return "";
}

// Posts what a click on OK sends to the dialog and returns at once; callers that need the dialog
// closed follow with WaitGone.
void PressOk(HWND dialog) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void PressCancel(HWND dialog) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

void WaitGone(HWND window, const char* what) {
  // A destroyed window and one merely hidden both count as gone.
  WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, what);
}

void Screenshot(HWND window, const std::string& name) {
  Sleep(300);  // let the program finish painting; a picture for people, not a check
  RECT frame;
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ previous = SelectObject(memory, section);
  // Copies from the screen, so whatever lies over the window is in the picture as well.
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  // GDI may hold drawing back in a batch; it must be finished before the section's memory is read
  // directly.
  GdiFlush();
  // Rows are padded to four bytes: a width of 5 takes 15 bytes, and (15 + 3) & ~3 gives 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  // The 14 bytes of the file header; with the 40 of the info header the pixels start at 54.
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  WriteLe32(file.data() + 2, 54 + imageBytes);  // bfSize
  WriteLe32(file.data() + 10, 54);              // bfOffBits
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&info.bmiHeader),
              reinterpret_cast<uint8_t*>(&info.bmiHeader) + 40);
  const auto* pixels = static_cast<const uint8_t*>(bits);
  file.insert(file.end(), pixels, pixels + imageBytes);
  WriteBytes(Join(paths.shots, name + ".bmp"), file);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first. The pixels belong to the section and were copied out above.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(section);
  ReleaseDC(nullptr, screen);
}

HWND WaitForOpenFileDialog(const App& app) {
  return app.WaitForDialogWithControl(kOpenDialogFilterCombo);
}

void ChooseInOpenDialog(const App& app, const std::string& path) {
  const HWND dialog = WaitForOpenFileDialog(app);
  // The dialog's style decides which of the two name boxes exists.
  HWND name = GetDlgItem(dialog, kOpenDialogNameCombo);
  if (name == nullptr) name = GetDlgItem(dialog, kOpenDialogNameEdit);
  REQUIRE(name != nullptr);
  const std::wstring widePath = Utf8ToWide(path);
  // Sent, so that the name is in place before OK is posted.
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widePath.c_str()));
  PressOk(dialog);
  WaitGone(dialog, "the open-file dialog to close");
}

HWND WaitForBox(const App& app, const std::string& caption) { return app.WaitForTopLevel(caption); }

// ---- Files.

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Sharing for writing lets a file be read while someone else has it open to write. A file that
  // cannot be opened gives an empty vector, just as an empty file does.
  const HANDLE file =
      CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty())
      ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    // Keeps only what was really read; a failed read leaves nothing.
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  // The value for a missing path has all bits set, so testing the directory bit alone would take
  // it for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Utf8ToWide(Join(folder, pattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Folders are left out even when their names match, such as the TB_005.BMP folder that a
    // cancel test creates to block a picture.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.push_back(WideToUtf8(found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The order in which a search finds files depends on the file system; CheckSameFiles compares
  // lists, so it needs a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string CopyInput(const char* name, const std::string& folder, const std::string& as) {
  const std::string copy = Join(folder, as);
  REQUIRE(CopyFileW(Utf8ToWide(Join(paths.inputs, name)).c_str(), Utf8ToWide(copy).c_str(), FALSE));
  return copy;
}

// Demands exactly the wanted files, no more and no fewer, and then the same bytes in each. Empty
// `names` stand for the whole expected set.
void CheckSameFiles(const std::string& folder, const std::string& expectedSet,
                    const std::vector<std::string>& names) {
  const std::string expectedFolder = Join(paths.expected, expectedSet);
  std::vector<std::string> wanted = names.empty() ? FilesIn(expectedFolder, "*.BMP") : names;
  std::sort(wanted.begin(), wanted.end());
  // With nothing wanted, an empty folder would pass without a single comparison.
  REQUIRE(!wanted.empty());
  std::string written;
  for (const std::string& name : FilesIn(folder, "*.BMP")) written += name + " ";
  std::string expected;
  for (const std::string& name : wanted) expected += name + " ";
  CHECK_EQ(written, expected);
  for (const std::string& name : wanted) {
    const std::vector<uint8_t> mine = ReadBytes(Join(folder, name));
    const std::vector<uint8_t> theirs = ReadBytes(Join(expectedFolder, name));
    // Two unreadable files would both be empty and so compare equal; a missing expected file is
    // therefore a failure of its own.
    if (theirs.empty())
      RecordFailure(__FILE__, __LINE__, "no expected file " + expectedSet + "\\" + name);
    if (mine != theirs)
      RecordFailure(__FILE__, __LINE__, name + " differs from the command-line tool's");
  }
}

// Works out the client area that a BMP should produce: blue, green, red for each pixel, rows from
// the top, the picture in the top left corner, cut at the edges and black beyond it.
std::vector<uint8_t> DisplayOfBmp(const std::string& path) {
  std::vector<uint8_t> display(kProbeClientWidth * kProbeClientHeight * 3, 0);
  const std::vector<uint8_t> file = ReadBytes(path);
  REQUIRE(file.size() > 54);
  const uint32_t dataOffset = ReadLe32(file.data() + 10);
  const auto width = static_cast<int32_t>(ReadLe32(file.data() + 18));
  const auto height = static_cast<int32_t>(ReadLe32(file.data() + 22));
  const uint32_t bitCount = ReadLe16(file.data() + 28);
  // Rows are rounded up to 32 bits: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 is 1, so 4
  // bytes.
  const uint32_t stride = ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4;
  for (int32_t y = 0; y < height && y < kProbeClientHeight; ++y) {
    // The file stores the bottom row first, so row y from the top is row height - 1 - y in it.
    const std::size_t row = dataOffset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int32_t x = 0; x < width && x < kProbeClientWidth; ++x) {
      uint8_t* shown =
          &display[(static_cast<std::size_t>(y) * kProbeClientWidth + static_cast<std::size_t>(x)) *
                   3];
      if (bitCount == 24) {
        std::memcpy(shown, &file.at(row + 3 * static_cast<std::size_t>(x)), 3);
        continue;
      }
      uint32_t index = file.at(
          row + (bitCount == 8 ? static_cast<std::size_t>(x) : static_cast<std::size_t>(x) / 2));
      // The left pixel of a pair is in the high half: 0x2F gives 2 for an even x and 15 for an odd
      // one.
      if (bitCount == 4) index = x % 2 == 0 ? index >> 4 : index & 0x0F;
      // The colour table starts at 54 with four bytes an entry, so index 3 is at 66; the fourth
      // byte is not shown.
      std::memcpy(shown, &file.at(54 + 4 * index), 3);
    }
  }
  return display;
}

// Reports only the first pixel that differs, since one wrong picture could otherwise give a
// failure for each pixel.
void CheckClientShows(const App& app, const std::vector<uint8_t>& display, const char* what) {
  const ProbeShared& client = app.Client();
  CHECK_EQ(client.clientWidth, kProbeClientWidth);
  CHECK_EQ(client.clientHeight, kProbeClientHeight);
  for (std::size_t i = 0; i < display.size(); i += 3) {
    if (std::memcmp(&client.client[i], &display[i], 3) != 0) {
      char where[160];
      std::snprintf(
          where, sizeof where, "%s: pixel (%u, %u) is %02X%02X%02X (BGR), expected %02X%02X%02X",
          what, static_cast<unsigned>((i / 3) % kProbeClientWidth),
          static_cast<unsigned>((i / 3) / kProbeClientWidth), client.client[i],
          client.client[i + 1], client.client[i + 2], display[i], display[i + 1], display[i + 2]);
      RecordFailure(__FILE__, __LINE__, where);
      return;
    }
  }
}

// Records no failure for a difference, so it can be polled while a picture is still awaited.
bool ClientShows(const App& app, const std::vector<uint8_t>& display) {
  return std::memcmp(app.Client().client, display.data(), display.size()) == 0;
}

// Waits for names, not contents: a file counts as soon as it is listed, even if it is still being
// written.
void WaitForFiles(const std::string& folder, std::size_t count) {
  WaitUntil([&] { return FilesIn(folder, "*.BMP").size() >= count; }, "the files of the job");
}

// Opening for writing is refused while another handle does not share writing, which is how a held
// input shows. A missing file gives false as well.
bool NobodyHolds(const std::string& path) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Both ends are included; a `last` below `first` gives no names.
std::vector<std::string> TbNames(int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) names.push_back(TbName(i));
  return names;
}

std::string TbName(int index) {
  char name[16];
  // The index is in hexadecimal, so picture 21 is TB_015.BMP.
  std::snprintf(name, sizeof name, "TB_%03X.BMP", static_cast<unsigned>(index));
  return name;
}
