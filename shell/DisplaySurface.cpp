/*
 * Keeps a device bitmap in converterState as the window's picture and copies it to the screen.
 * InitDisplay must come first: it creates the bitmap through CreateDisplayBitmap, paints it black
 * and reads it back into displayPixels. After that RefreshDisplay replaces the contents and shows
 * them, and PaintDisplay shows them again. The header in displayInfo describes the pixel rows in
 * these transfers.
 */
#include "shell/DisplaySurface.h"

#include <cstring>

#include "core/ConverterState.h"
#include "shell/ShellHandles.h"

namespace {

BITMAPINFO* DisplayInfo() { return reinterpret_cast<BITMAPINFO*>(converterState.displayInfo); }

// Copies the display bitmap to deviceContext at (0, 0), all 640 x 448 pixels.
void BlitDisplay(HDC deviceContext) {
  // BitBlt reads a bitmap only through a device context it is selected into. The context's own
  // bitmap goes back before DeleteDC, which leaves the display bitmap free for the next SetDIBits.
  const HDC memory = CreateCompatibleDC(deviceContext);
  const HGDIOBJ previous = SelectObject(memory, DisplayBitmap());
  BitBlt(deviceContext, 0, 0, converterState.displayWidth, converterState.displayHeight, memory, 0,
         0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace

void CreateDisplayBitmap(HDC deviceContext, int32_t width, int32_t height) {
  if (DisplayBitmap() != nullptr) DeleteObject(DisplayBitmap());
  BITMAPINFOHEADER header;
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;  // rows run from the top down
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 3;
  std::memcpy(converterState.displayInfo, &header, sizeof header);
  // With no CBM_INIT flag and no bits, the contents are undefined until they are painted or set.
  converterState.displayBitmap =
      CreateDIBitmap(deviceContext, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
}

void InitDisplay(HWND window) {
  ConverterState& s = converterState;
  const HDC windowContext = GetDC(window);
  CreateDisplayBitmap(windowContext, s.displayWidth, s.displayHeight);
  // Without a pixel buffer this transfers nothing; it lets the system complete the header.
  GetDIBits(windowContext, DisplayBitmap(), 0, static_cast<UINT>(s.imageHeight), nullptr,
            DisplayInfo(), DIB_RGB_COLORS);

  const HDC memory = CreateCompatibleDC(windowContext);
  const HGDIOBJ previousBitmap = SelectObject(memory, DisplayBitmap());
  const HGDIOBJ previousBrush = SelectObject(memory, GetStockObject(BLACK_BRUSH));
  Rectangle(memory, 0, 0, s.displayWidth, s.displayHeight);  // the default pen is black as well
  SelectObject(memory, previousBrush);
  // GetDIBits needs a bitmap that is not selected into a device context, so this comes before the
  // read below.
  SelectObject(memory, previousBitmap);

  GetDIBits(windowContext, DisplayBitmap(), 0, static_cast<UINT>(s.displayHeight), s.displayPixels,
            DisplayInfo(), DIB_RGB_COLORS);
  DeleteDC(memory);
  ReleaseDC(window, windowContext);
}

void RefreshDisplay(const uint8_t* pixels) {
  const HWND window = MainWindow();
  const HDC windowContext = GetDC(window);
  SetDIBits(windowContext, DisplayBitmap(), 0, static_cast<UINT>(converterState.displayHeight),
            pixels, DisplayInfo(), DIB_RGB_COLORS);
  BlitDisplay(windowContext);
  ReleaseDC(window, windowContext);
}

void PaintDisplay(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  const HDC paintContext = BeginPaint(window, &paint);
  BlitDisplay(paintContext);
  EndPaint(window, &paint);
}
