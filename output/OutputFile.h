#pragma once

#include <cstddef>

// One output file at a time, written through the host with a staging buffer so that the host sees
// few large writes. A file that cannot be completed is removed and reported; none is left half-written.

// Creates the file at path. Returns 0, or -1 (reported to the host) when it cannot be created.
int OutputFileBegin(const char* path);

// Appends bytes to the file. A write failure is remembered and reported by OutputFileEnd.
void OutputFilePut(const void* bytes, std::size_t count);

// Marks the file as failed: the encoder producing it gave up. OutputFileEnd then reports it.
void OutputFileMarkFailed();

// Finishes the file. With keep false (a cancelled job) the file is removed without a report.
// Returns 0 when the file is complete on disk, -1 when it failed (reported, file removed), and 1 when
// it was discarded.
int OutputFileEnd(bool keep);
