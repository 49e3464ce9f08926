/*
 * Shows the platform's colour dialog, starting from the stored background colour, and stores an
 * accepted choice.
 */
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "core/ConverterState.h"
#include "shell/OptionDialogs.h"

void ChooseBackgroundColor(HWND window) {
  BackgroundColor& background = converterState.backgroundColor;
  COLORREF customColors[16];  // belong to this call alone; they start white
  for (COLORREF& custom : customColors) custom = RGB(255, 255, 255);

  CHOOSECOLORW choice;
  std::memset(&choice, 0, sizeof choice);
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = window;
  choice.rgbResult = RGB(background.red.load(), background.green.load(), background.blue.load());
  choice.lpCustColors = customColors;
  // Without CC_RGBINIT the dialog would ignore rgbResult.
  choice.Flags = CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN;
  // Zero means cancelled or failed: the stored colour stays.
  if (!ChooseColorW(&choice)) return;

  // COLORREF is 0x00BBGGRR: 0x000080FF gives blue 0, green 128, red 255.
  background.blue = GetBValue(choice.rgbResult);
  background.green = GetGValue(choice.rgbResult);
  background.red = GetRValue(choice.rgbResult);
}
