#pragma once

#include <cstddef>
#include <cstdint>

#include "output/OutputName.h"

// One output file at a time, written through the host. Its bytes go to the host as they come, a
// row or an encoder's block at a time, with no copy in between: a host that writes to a system
// batches them itself. A file that cannot be completed is removed and reported; none is left
// half-written.

// The path of the file of picture index (of the kind with prefix) in form: programDirectory +
// PictureName(prefix, index, form). Built once for each picture, by EmitImage before the picture
// is shown, or by WriteBmp and WritePng when they are called alone, and handed to the writer.
// Returns false, with the picture reported skipped to the host, when it cannot be written: its
// path does not fit kOutputPathSize bytes, or the form is PNG in a build without PNG.
bool OutputPathOf(const char* prefix, int32_t index, PictureFileForm form,
                  char (&path)[kOutputPathSize]);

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
