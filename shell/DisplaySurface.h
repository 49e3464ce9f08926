// The display surface: displayPixels, the 24-bit picture that the core composes on the worker, and
// displayBitmap, a bitmap of the window's device that holds what is on screen and serves every
// repaint. Built once, black, when the main window is created; all of it runs on the main thread.
#pragma once

#include <windows.h>

#include <cstdint>

// Deletes any earlier display bitmap, writes the 24-bit top-down header of width x height into
// displayInfo and creates displayBitmap compatible with deviceContext, without contents.
void CreateDisplayBitmap(HDC deviceContext, int32_t width, int32_t height);

// Builds the surface for window (called from WM_CREATE, before mainWindow is stored): the bitmap,
// painted black, and displayPixels read back from it so that the two agree.
void InitDisplay(HWND window);

// Replaces the bitmap's contents with the 448 rows of pixels (laid out like displayPixels) and
// copies the bitmap to the main window. Called on UM_REFRESH, while the worker waits.
void RefreshDisplay(const uint8_t* pixels);

// WM_PAINT: copies the whole bitmap to the client area, whatever the update region.
void PaintDisplay(HWND window);
