#pragma once

#include <cstddef>
#include <cstdint>

// The output path is built in a buffer of this many bytes, its NUL included.
constexpr std::size_t kOutputPathSize = 192;

// The three-character number of a picture: the digit values index >> 8, (index >> 4) & 0xF and
// index & 0xF, each written as 0-9 or A-F. Every picture the extractors hand over is 0 to 0xFFF;
// an index outside that has no three-digit name and gives "???" (only a skipped BK.AFS entry past
// its table has one, and it never becomes a file).
void FormatIndexSuffix(int32_t index, char suffix[4]);

// Builds programDirectory + prefix + suffix + extension (".BMP" or ".png") into path.
// Returns false, with path emptied, when it would not fit kOutputPathSize bytes.
bool BuildOutputPath(const char* prefix, int32_t index, const char* extension,
                     char (&path)[kOutputPathSize]);
