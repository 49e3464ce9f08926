#pragma once

#include <windows.h>

// Obtains the input of a job and opens it for reading into inputFile: the path set aside in
// queuedPath when useQueuedPath is nonzero, else the file the user chooses in the open-file dialog.
// The path is kept in shellState.inputPath for the captions of the job's message boxes.
// Returns 0 when the file is open at byte 0; 1 when the user closed the dialog without a choice
// (nothing shown); -1 when the path cannot be opened or is too long, after a warning box captioned
// with the path. Runs on the main thread, before the job's worker is started.
int OpenInputFile(HWND ownerWindow, int useQueuedPath);
