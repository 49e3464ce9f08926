// The desktop program's side of the command-line queue (the rules are in CommandLineQueue.h): it is
// built from the command line at start-up, grows by the files dropped on the window, and is worked
// through one job after another without asking the user anything.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Fills programDirectory and queueBuffer, and empties queuedPath, from GetModuleFileNameW and
// GetCommandLineW, both in UTF-8. Called once by WinMain before the main window is created.
// Arguments that do not fit the queue are named in a warning box.
void ParseCommandLine();

// UM_NEXTFILE: takes the next queued path and starts its job. Does nothing when the queue is
// exhausted or a job runs. A path too long to be opened is refused with a warning box captioned
// with it, and the queue halts there, as it does when a queued path cannot be opened.
void StartNextQueuedJob(HWND window);

// WM_DROPFILES: queues the dropped files after the entries not yet taken, and starts the next job
// at once when none runs. Files that do not fit the queue are named in a warning box.
void QueueDroppedFiles(HWND window, HDROP drop);
