/*
 * Defines the one state object that the converter's code shares, and sets it back to its starting
 * values before a job. A caller resets first and then sets what its job needs, as RunSheetCommand
 * does with runMode, because the reset would wipe an earlier choice.
 */
#include "core/ConverterState.h"

#include <cstring>

ConverterState converterState;

void ResetConverterState() {
  ConverterState& s = converterState;
  s.imageWidth = 640;
  s.imageHeight = 448;
  std::memset(&s.palette, 0, sizeof s.palette);
  s.backgroundColor.red = 255;
  s.backgroundColor.green = 255;
  s.backgroundColor.blue = 255;
  s.displayWidth = kDisplayWidth;
  s.displayHeight = kDisplayHeight;
  // Handles and pointers are overwritten here, not closed or freed, so their owner must release
  // them before the reset.
  s.displayBitmap = nullptr;
  s.displayCreated = 0;
  s.runMode = 0;
  s.inputFile = kInvalidShellFile;
  s.workerThread = nullptr;
  s.workerThreadId = 0;
  s.progressDialog = nullptr;
  s.outputFormat = OutputBmp;
  s.queueReadPos = 0;
  std::memset(s.queuedPath, 0, sizeof s.queuedPath);
  std::memset(s.programDirectory, 0, sizeof s.programDirectory);
  s.appInstance = nullptr;
  s.mainWindow = nullptr;
  s.mainMenu = nullptr;
  std::memset(s.displayPixels, 0, sizeof s.displayPixels);
  std::memset(s.displayInfo, 0, sizeof s.displayInfo);
  std::memset(s.pixelBuffer, 0, sizeof s.pixelBuffer);
  std::memset(s.tocBuffer, 0, sizeof s.tocBuffer);
  std::memset(s.queueBuffer, 0, sizeof s.queueBuffer);
  std::memset(s.rawBuffer, 0, sizeof s.rawBuffer);
}
