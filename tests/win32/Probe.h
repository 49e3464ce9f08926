// The probe: a hook DLL that the driver places on V4Conv.exe's main thread, to look at what only
// the program's own process can see (its menu) or see reliably (its client area), and to act at an
// exact point of a job (the n-th picture). The driver and the DLL share a named block of memory.
#pragma once

#include <windows.h>

#include <cstdint>

// The message the driver sends to the main window; wParam is a ProbeCommand. The hook answers it
// before the window procedure sees it, filling the shared block.
inline constexpr char kProbeMessageName[] = "V4ConvProbe";
inline constexpr char kProbeSharedName[] = "V4ConvProbeShared";
inline constexpr char kProbeHookName[] = "ProbeHook";

enum ProbeCommand : uint32_t {
  ProbeSync = 0,    // nothing: the reply tells that the main thread has taken every earlier message
  ProbeMenu = 1,    // fill menu with the main window's menu
  ProbeClient = 2,  // fill client with the pixels of the client area
};

// What the hook does when the trapped message reaches the main window for the trapCount-th time.
enum TrapAction : uint32_t {
  TrapNone = 0,
  TrapSendCancel = 1,   // presses the progress dialog's cancel button before the message is handled
  TrapPostCancel = 2,   // posts the cancel, so that it is handled while the worker goes on
  TrapPostClose = 3,    // posts WM_CLOSE to the main window (the close box)
  TrapPostCommand = 4,  // posts the menu command trapCommand to the main window
};

struct ProbeMenuItem {
  uint32_t id;
  uint32_t type;   // MFT_ bits: MFT_SEPARATOR for a separator
  uint32_t state;  // MFS_ bits: MFS_GRAYED when grayed
  char text[32];
};

struct ProbeMenuPopup {
  char text[32];
  int32_t itemCount;
  ProbeMenuItem items[8];
};

constexpr int32_t kProbeClientWidth = 640;
constexpr int32_t kProbeClientHeight = 448;

struct ProbeShared {
  // Menu snapshot.
  int32_t popupCount;
  ProbeMenuPopup popups[4];
  // Client area: 24-bit pixels, blue, green, red, top row first, rows of 640 x 3 bytes.
  int32_t clientWidth;
  int32_t clientHeight;
  uint8_t client[kProbeClientWidth * kProbeClientHeight * 3];
  // The trap, armed by the driver.
  uint32_t trapMessage;
  int32_t trapCount;
  uint32_t trapAction;
  uint32_t trapCommand;
  int32_t trapSeen;   // how often the trapped message has come so far
  int32_t trapFired;  // 1 once the action has been taken
  // Jobs whose end the progress dialog has been told of (UM_CLOSEPROGRESS) since the probe was
  // placed.
  int32_t jobsEnded;
};
