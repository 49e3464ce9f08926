// The program's private window messages. Every one is sent with SendMessageW, never posted, so the
// sender waits until the receiver has handled it.
#pragma once

// To the main window.
constexpr unsigned UM_NEXTFILE = 0x0400;  // take the next queued path and start its job
constexpr unsigned UM_REFRESH = 0x0401;   // from the worker: show displayPixels
constexpr unsigned UM_JOBDONE =
    0x0402;  // a job ended without being cancelled: go on with the queue

// To the progress dialog.
constexpr unsigned UM_PROGRESS = 0x0410;       // from the worker: wParam = total << 16 | index
constexpr unsigned UM_CLOSEPROGRESS = 0x0463;  // from the worker, its last act: wind the job down
