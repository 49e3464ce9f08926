// One job: the input opened on the main thread, one worker thread that runs the extraction, and the
// modeless progress dialog that counts its steps and offers to cancel it.
//
// A job is stopped cooperatively: cancel (or Exit) sets shellState.cancelRequested, which the core
// asks between chunks, rows and pictures; from then on nothing is shown or written, and a file
// being written is removed. Whether it ran to its end or was stopped, the worker's last act is to
// send UM_CLOSEPROGRESS, on which the main thread winds the job down once: the input is closed, the
// dialog destroyed, the worker awaited, and only then are Convert and View enabled again.
#pragma once

#include <windows.h>

#include <cstdint>

// Starts a job in mode (the value of runMode; only its ModeQueued bit is looked at here): opens the
// input, grays Convert and View, opens the progress dialog and starts the worker. Does nothing when
// a job is running already, when the input is not opened, or when a Convert job could not write
// into the program's directory: its path too long, or the folder refusing new files (after a
// warning box that names it). Called on the main thread by the Convert and
// View commands and by the queue.
void StartConversion(HWND window, uint32_t mode);

// The worker's start routine: runs ExtractFile, shows the summary of skipped pictures, and sends
// UM_CLOSEPROGRESS to the progress dialog.
DWORD WINAPI ConversionThread(LPVOID mainWindow);

// The progress dialog's handling of UM_CLOSEPROGRESS: lets the worker go, winds the job down, and,
// when the job was not cancelled, empties queuedPath and sends UM_JOBDONE to the main window.
void FinishConversion();

// The cancel button: asks the running job to stop; it is wound down once its worker has stopped.
void CancelConversion(HWND progressDialog);

// Exit and the close box: stops the running job, if any, and returns once its worker has gone,
// serving the messages the worker sends meanwhile. Boxes that the worker shows are closed.
void StopConversionForExit();

// The progress dialog "INFOBOX".
INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
