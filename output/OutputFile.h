#pragma once

#include <cstddef>

// One output file at a time, written through the host. Its bytes go to the host as they come, a
// row or an encoder's block at a time, with no copy in between: a host that writes to a system
// batches them itself. A file that cannot be completed is removed and reported; none is left
// half-written.

// Creates the file at path. Returns 0, or -1 (reported to the host) when it cannot be created.
int OutputFileBegin(const char* path);

// Appends bytes to the file. A write failure is remembered and reported by OutputFileEnd; nothing
// more of the file is handed to the host after it.
void OutputFilePut(const void* bytes, std::size_t count);

// Marks the file as failed: the encoder producing it gave up. OutputFileEnd then reports it.
void OutputFileMarkFailed();

// Finishes the file. With keep false (a cancelled job) the file is removed without a report.
// Returns 0 when the file is complete on disk, -1 when it failed (reported, file removed), and 1
// when it was discarded.
int OutputFileEnd(bool keep);
