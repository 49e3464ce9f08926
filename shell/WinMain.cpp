// The desktop program's entry: registers the window class, stores the start-up values, builds the
// command-line queue, creates and shows the main window, starts the first queued job, and runs the
// message loop until the window is destroyed. Every call that takes or gives text is the wide (W)
// form, so that the program's Japanese and any path work whatever the system's ANSI code page.
//
// The six working buffers are fixed arrays inside converterState, zero-filled with the rest of it
// by ResetConverterState: nothing is allocated before the window or released after the loop.
#include <windows.h>

#include "cli/WidePath.h"
#include "core/ConverterState.h"
#include "shell/Conversion.h"
#include "shell/FileQueue.h"
#include "shell/MainWindow.h"
#include "shell/ShellMessages.h"
#include "shell/ShellTexts.h"

namespace {

constexpr DWORD kCreationStyle =
    WS_MAXIMIZE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;  // 0x01CB0000
constexpr DWORD kSizingStyle = WS_CAPTION | WS_SYSMENU;  // the frame AdjustWindowRect measures

// The Windows NT family, and versions before 4 of the other, register without a small icon.
ATOM RegisterWindowClass(const WNDCLASSW& windowClass) {
  const DWORD version = GetVersion();
  const bool ntFamily = (version & 0x80000000) == 0;
  const bool beforeVersion4 = (version & 0xFF) < 4;
  if (ntFamily || beforeVersion4) return RegisterClassW(&windowClass);
  return RegisterMainClass(windowClass);
}

}  // namespace

ATOM RegisterMainClass(const WNDCLASSW& windowClass) {
  WNDCLASSEXW extended;
  extended.cbSize = sizeof extended;
  extended.style = windowClass.style;
  extended.lpfnWndProc = windowClass.lpfnWndProc;
  extended.cbClsExtra = windowClass.cbClsExtra;
  extended.cbWndExtra = windowClass.cbWndExtra;
  extended.hInstance = windowClass.hInstance;
  extended.hIcon = windowClass.hIcon;
  extended.hCursor = windowClass.hCursor;
  extended.hbrBackground = windowClass.hbrBackground;
  extended.lpszMenuName = windowClass.lpszMenuName;
  extended.lpszClassName = windowClass.lpszClassName;
  extended.hIconSm = static_cast<HICON>(
      LoadImageW(windowClass.hInstance, kWindowClassName, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  return RegisterClassExW(&extended);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  WNDCLASSW windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, kWindowClassName);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszMenuName = kWindowClassName;
  windowClass.lpszClassName = kWindowClassName;
  if (RegisterWindowClass(windowClass) == 0) return 0;

  ResetConverterState();
  converterState.appInstance = instance;
  ParseCommandLine();

  RECT frame = {0, 0, kDisplayWidth, kDisplayHeight};
  AdjustWindowRect(&frame, kSizingStyle, TRUE);
  const HWND window =
      CreateWindowExW(0, kWindowClassName, Utf8ToWide(kProgramTitle).c_str(), kCreationStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 0;
  converterState.mainWindow = window;
  converterState.mainMenu = GetMenu(window);

  // Shown as asked, then without its maximize box and restored to the size computed above.
  ShowWindow(window, showCommand);
  SetWindowLongW(window, GWL_STYLE,
                 GetWindowLongW(window, GWL_STYLE) & ~static_cast<LONG>(WS_MAXIMIZEBOX));
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  if (converterState.queueBuffer[0] != '\0') SendMessageW(window, UM_NEXTFILE, 0, 0);

  MSG message;
  message.wParam = 0;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  StopConversionForExit();  // no worker outlives the loop
  return static_cast<int>(message.wParam);
}
