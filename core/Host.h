// The seam between the portable core and the program that runs it. The core calls these and nothing
// else of its platform; each program (the Win32 shell, the command-line tool, the tests, the fuzz
// harnesses) implements every one of them once, and the linker picks the implementation.
//
// All of them are called on the thread that runs the job, one job at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Fault.h"
#include "core/SystemError.h"

// ---- The input of the job, opened by the host before ExtractFile and closed by it afterwards.

// Size of the input in bytes, or -1 when it cannot be told. Called once per job by ExtractFile.
int64_t HostInputSize();

// Moves the read position to an offset from the start of the input. Returns 0, or -1 on failure.
int HostInputSeek(uint64_t offset);

// Reads up to count bytes at the read position into destination and advances the position.
// Returns the number of bytes delivered, fewer than count at the end of the input or on failure.
std::size_t HostInputRead(void* destination, std::size_t count);

// ---- One output file at a time, written by WriteBmp (create, write..., close).
//
// Each call that fails sets error to why, where the host knows it: the core keeps it with the file
// and hands it back when it reports the file (HostOutputFailed), so that the host can say why
// without keeping it beside the file itself.

// Creates or truncates the file at path for writing. Returns 0, or -1 when it cannot be created. A
// host that creates its files later, off the job's thread, returns 0 and tells a failure to create
// like a failed write.
int HostOutputCreate(const char* path, SystemError& error);

// Appends count bytes to the open output file. Returns 0, or -1 when they were not all written.
// The pieces are small (a BMP row, its pad bytes, a block of the PNG encoder) and come straight
// from the picture: a host that writes through the system batches them, and a host may report a
// failure of an earlier piece at a later write or at the close.
int HostOutputWrite(const void* bytes, std::size_t count, SystemError& error);

// Closes the open output file. With keep 1 the file stays, if it could be completed on disk; with
// keep 0, or when closing fails, the file is removed. Returns 0 when the file was kept, else -1.
int HostOutputClose(int keep, SystemError& error);

// ---- Telling the user.

// Progress of the job: step index of total (the counter "(index/total)" of the progress dialog).
// Called by the extractors before each step.
void HostReportProgress(int32_t index, int32_t total);

// What one picture is, as EmitImage shows it and writes it.
struct PictureFacts {
  const char* prefix;     // kind prefix of the output name, "BK_" to "TB_"
  int32_t index;          // number of the picture in its input, 0 to 0xFFF
  int32_t width;          // pixels
  int32_t height;         // rows
  int32_t colorCount;     // colours of the decoded picture: 256, or 16 for two pixels per byte
  int32_t bmpBitCount;    // the written BMP's bits per pixel: 8, 4, or 24 for a blended picture
  bool translucent;       // the palette has an entry with alpha below 254: blended in BMP
  bool pngTranslucent;    // the palette has an entry with alpha below 255: kept as alpha in PNG
  const uint8_t* pixels;  // its colour indexes, rows from the top, valid during the call: one byte
                          // per pixel, or for 16 colours two per byte, the left one in the high
                          // nibble; converterState.palette holds the colours they name
};

// Show the picture. When displayCreated is set, the picture is now in displayPixels (640 x 448,
// 24-bit, top row first); a host without a display leaves displayCreated 0, and displayPixels is
// then left untouched. Called by EmitImage once per picture, before its file is written and in
// view-only jobs as well.
void HostShowPicture(const PictureFacts& picture);

// A picture of the input was skipped: it is neither shown nor written, and the job goes on.
void HostPictureSkipped(const char* prefix, int32_t index, Fault fault);

// An output file could not be created or completed; nothing of it is left on disk. error: why, as
// the host's call that failed told it; none known when the encoder gave up, or the host told none.
void HostOutputFailed(const char* path, const SystemError& error);

// The input is of no known size, so nothing in it can be converted.
void HostInputUnrecognised(int64_t size);

// ---- Cancel.

// Nonzero once the user has asked to stop the job. The core asks between chunks, rows and pictures,
// and from the first nonzero answer on it shows and writes nothing more.
int HostCancelled();
