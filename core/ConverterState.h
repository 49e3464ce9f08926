// The one record of the program: picture geometry and colour table, background colour, job mode,
// command-line queue, paths, the handles of the desktop program, and the six working buffers.
// Every part of the program reads and writes its fields directly; it has no operations of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Sizes of the working buffers, in bytes. They are chosen for the largest input of each kind.
constexpr std::size_t kDisplayPixelsSize = 0xE2000;  // 640 x 448 x 3 bytes, plus 0x10000 to spare
constexpr std::size_t kDisplayInfoSize = 0x800;
constexpr std::size_t kPixelBufferSize = 0x8D800;  // the whole of PR.BIN
constexpr std::size_t kTocBufferSize = 0x1000;
constexpr std::size_t kQueueBufferSize = 0x2000;
constexpr std::size_t kRawBufferSize = 0x8D800;

constexpr int32_t kDisplayWidth = 640;   // pixels
constexpr int32_t kDisplayHeight = 448;  // rows
constexpr std::size_t kDisplayRowBytes = 640 * 3;
constexpr std::size_t kDisplayUsedBytes = 0xD2000;  // the 448 rows of displayPixels

constexpr std::size_t kPathFieldSize = 256;  // queuedPath and programDirectory, NUL included

// Bits of runMode.
constexpr uint32_t ModeQueued = 1;    // the input path comes from the command-line queue
constexpr uint32_t ModeViewOnly = 2;  // pictures are shown, no files are written

// Values of outputFormat.
constexpr int32_t OutputBmp = 0;  // the BMP files of the desktop program
constexpr int32_t OutputPng = 1;  // indexed PNG that keeps the palette and its alpha

// 256 entries of four bytes: blue, green, red, alpha (255 opaque, 0 fully transparent).
struct PaletteEntry {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t alpha;
};
struct Palette {
  PaletteEntry entries[256];
};
static_assert(sizeof(Palette) == 1024);

// The blend colour of translucent pictures. The desktop program's colour dialog may change it while
// a job runs; each channel is one whole value, so a change reaches the rows blended after it.
struct BackgroundColor {
  std::atomic<int32_t> red;    // 0 to 255
  std::atomic<int32_t> green;  // 0 to 255
  std::atomic<int32_t> blue;   // 0 to 255
};

// A handle of the desktop program (window, menu, file, thread, bitmap, instance). The core never
// looks inside one; only the Win32 shell gives them meaning.
using ShellHandle = void*;
inline ShellHandle const kInvalidShellFile = reinterpret_cast<ShellHandle>(~std::uintptr_t{0});

struct ConverterState {
  // The picture being emitted.
  int32_t imageWidth;               // pixels per row; 640 after start-up, then the last picture's
  int32_t imageHeight;              // rows; 448 after start-up, then the last picture's
  Palette palette;                  // colour table of the picture; only DecodePalette writes it
  BackgroundColor backgroundColor;  // blend colour; white after start-up, kept for the process

  // Display.
  int32_t displayWidth;       // 640: width of the display surface and the client area
  int32_t displayHeight;      // 448: height of the display surface and the client area
  ShellHandle displayBitmap;  // the shell's display bitmap; null until it is built
  int32_t displayCreated;     // 1 once the display surface has been built; only then does
                              // EmitImage compose pictures into displayPixels

  // Job control.
  uint32_t runMode;            // ModeQueued and ModeViewOnly bits; all other bits 0
  ShellHandle inputFile;       // the shell's open input; kInvalidShellFile when none is open
  ShellHandle workerThread;    // the shell's running worker; null when none runs
  uint32_t workerThreadId;     // identifier of the worker; nothing reads it
  ShellHandle progressDialog;  // the shell's progress dialog of the current or last job
  int32_t outputFormat;        // OutputBmp, or OutputPng (command-line tool only)

  // Command line and paths.
  int32_t queueReadPos;                   // index in queueBuffer of the next byte to read
  char queuedPath[kPathFieldSize];        // input path of the job being started from the queue
  char programDirectory[kPathFieldSize];  // where output files go, ending in its separator

  // Windows of the shell.
  ShellHandle appInstance;  // module instance that loads the dialog templates
  ShellHandle mainWindow;   // the main window; null until it is created
  ShellHandle mainMenu;     // the main window's menu; null until the window exists

  // The six working buffers, zero-filled at start, at fixed addresses for the life of the process.
  // No buffer is cleared between jobs: each holds what its last writer left in it.
  alignas(16) uint8_t displayPixels[kDisplayPixelsSize];  // picture on display: 24-bit rows, top
                                                          // first
  alignas(16) uint8_t displayInfo[kDisplayInfoSize];      // bitmap header of the display surface
  alignas(16) uint8_t pixelBuffer[kPixelBufferSize];      // decoded pixel indexes of the picture
  alignas(16) uint8_t tocBuffer[kTocBufferSize];          // header and entry table of BK.AFS
  alignas(16) char queueBuffer[kQueueBufferSize];         // the command-line queue
  alignas(16) uint8_t rawBuffer[kRawBufferSize];  // bytes read from the input; assembled sprites
};

// The program's one instance, with static lifetime.
extern ConverterState converterState;

// Puts every field and buffer into its start-up state: the fields as the program starts, the
// buffers zero-filled. Called once at start-up by each program, and by tests that need a fresh
// record.
void ResetConverterState();
