#pragma once

#include <cstdint>

// PngAvailable: whether this build writes PNG at all.
#include "png/PngAvailable.h"

// A picture of no pixels (no rows, or rows of no pixels: a PR.BIN slot that decodes to less than
// one row) has no PNG form, since a PNG image holds at least one pixel; its BMP form is the headers
// and colour table alone.
inline bool HasPngForm(int32_t width, int32_t height) { return width > 0 && height > 0; }

// Writes one picture as an indexed PNG named programDirectory + prefix + the index's three
// hexadecimal digits + ".png": bit depth 8 for colorCount 256 and 4 for 16 (two pixels per byte,
// left pixel in the high nibble), the indexes exactly as decoded, PLTE with the first colorCount
// palette entries, and tRNS with their alpha bytes whenever one of them is below 255. Translucent
// pictures stay indexed with their real alpha: nothing is blended. A picture without a PNG form
// (HasPngForm) is no failure: nothing is written and the result is 0; the host knows it from the
// picture it was shown.
//
// The bytes are encoded by EncodePng (png/) and streamed to the output file as they come.
// Returns 0 when the file is complete (or there is none to write), -1 when it was skipped (also in
// a build without PNG) or could not be created or completed (the host has been told and nothing is
// left on disk), 1 when the job was cancelled during the write.
int WritePng(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount);

// WritePng into the file at path, which the caller has built (OutputPathOf): EmitImage, which
// builds it before the picture is shown, to know whether the picture can be written at all.
int WritePngTo(const char* path, const uint8_t* pixels, int32_t colorCount);
