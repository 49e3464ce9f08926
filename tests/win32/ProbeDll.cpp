// V4Probe.dll: the hook procedure that runs inside V4Conv.exe on its main thread (see Probe.h).
#include <cstring>

#include "Probe.h"

namespace {

// The view is mapped on the first call that finds the driver's block and then kept in the static
// for the life of the process. While the block does not exist yet the result is null and nothing
// is remembered, so the next message tries again.
ProbeShared* OpenShared() {
  static ProbeShared* shared = nullptr;
  if (shared == nullptr) {
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kProbeSharedName);
    if (mapping == nullptr) return nullptr;
    shared = static_cast<ProbeShared*>(
        MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(ProbeShared)));
  }
  return shared;
}

// Replaces the snapshot from before. The bounds 4 and 8 are the array sizes in ProbeShared and
// ProbeMenuPopup; entries beyond them are dropped. For a window without a menu GetMenuItemCount
// gives -1, so the loop does not run and popupCount stays 0.
void SnapshotMenu(HWND window, ProbeShared& shared) {
  const HMENU menu = GetMenu(window);
  shared.popupCount = 0;
  const int popups = GetMenuItemCount(menu);
  for (int p = 0; p < popups && p < 4; ++p) {
    ProbeMenuPopup& popup = shared.popups[shared.popupCount++];
    GetMenuStringA(menu, static_cast<UINT>(p), popup.text, sizeof popup.text, MF_BYPOSITION);
    const HMENU sub = GetSubMenu(menu, p);
    const int items = GetMenuItemCount(sub);
    popup.itemCount = 0;
    for (int i = 0; i < items && i < 8; ++i) {
      ProbeMenuItem& item = popup.items[popup.itemCount++];
      MENUITEMINFOA info;
      std::memset(&info, 0, sizeof info);
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      info.dwTypeData = item.text;
      info.cch = sizeof item.text;
      // Emptied first, so that an item without a string does not show the text of an earlier
      // snapshot.
      item.text[0] = '\0';
      GetMenuItemInfoA(sub, static_cast<UINT>(i), TRUE, &info);
      item.id = info.wID;
      item.type = info.fType;
      item.state = info.fState;
    }
  }
}

void SnapshotClient(HWND window, ProbeShared& shared) {
  RECT client;
  GetClientRect(window, &client);
  shared.clientWidth = client.right;
  shared.clientHeight = client.bottom;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kProbeClientWidth;
  // A negative height makes the section top-down, the row order the shared block promises. Rows of
  // 640 x 3 = 1920 bytes are a multiple of 4, so there is no padding and one memcpy can take the
  // whole picture.
  info.bmiHeader.biHeight = -kProbeClientHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const HDC windowContext = GetDC(window);
  const HBITMAP section = CreateDIBSection(windowContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(windowContext);
  const HGDIOBJ previous = SelectObject(memory, section);
  BitBlt(memory, 0, 0, kProbeClientWidth, kProbeClientHeight, windowContext, 0, 0, SRCCOPY);
  // GDI may batch the BitBlt; the section's memory may be read only after the flush.
  GdiFlush();
  std::memcpy(shared.client, bits, sizeof shared.client);
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(section);
  ReleaseDC(window, windowContext);
}

constexpr UINT kCloseProgress = 0x0463;  // UM_CLOSEPROGRESS, the worker's last message of a job

// The message number lies in the range that each window class uses as it likes, so the hook also
// checks the window: it needs a control 450 and the exact caption.
bool IsProgressDialog(HWND window) {
  char caption[16];
  return GetDlgItem(window, 450) != nullptr &&
         GetWindowTextA(window, caption, sizeof caption) > 0 &&
         std::strcmp(caption, "Process...") == 0;
}

bool IsMainWindow(HWND window) {
  char className[16];
  return GetClassNameA(window, className, sizeof className) > 0 &&
         std::strcmp(className, "MyApp") == 0;
}

// Takes the trap's action; returns false, doing nothing, when its target is missing.
bool FireTrap(HWND mainWindow, const ProbeShared& shared) {
  const HWND dialog = FindWindowA("#32770", "Process...");
  const WPARAM cancel = MAKEWPARAM(IDCANCEL, BN_CLICKED);
  switch (shared.trapAction) {
    case TrapSendCancel:
      // SendMessage returns only once the dialog has handled the cancel; its result is dropped and
      // the comma operator yields true.
      return dialog != nullptr && (SendMessageA(dialog, WM_COMMAND, cancel, 0), true);
    case TrapPostCancel: return dialog != nullptr && PostMessageA(dialog, WM_COMMAND, cancel, 0);
    case TrapPostClose: return PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    case TrapPostCommand: return PostMessageA(mainWindow, WM_COMMAND, shared.trapCommand, 0);
    default: return false;
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    ProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageA(kProbeMessageName);
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    ProbeShared* shared = OpenShared();
    if (shared != nullptr && call->message == kCloseProgress && IsProgressDialog(call->hwnd)) {
      ++shared->jobsEnded;
    }
    // The probe's own message never counts towards the trap. Below, the && chain raises trapSeen
    // only for the trapped message at the main window, and only until the trap has fired. With
    // trapCount 3 the third arrival acts; if the target is missing then, trapFired stays 0 and
    // later arrivals, counted 4 and up, do not try again.
    if (shared != nullptr && call->message == probeMessage) {
      if (call->wParam == ProbeMenu) SnapshotMenu(call->hwnd, *shared);
      if (call->wParam == ProbeClient) SnapshotClient(call->hwnd, *shared);
    } else if (shared != nullptr && shared->trapAction != TrapNone &&
               call->message == shared->trapMessage && shared->trapFired == 0 &&
               IsMainWindow(call->hwnd) && ++shared->trapSeen == shared->trapCount) {
      shared->trapFired = FireTrap(call->hwnd, *shared) ? 1 : 0;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
