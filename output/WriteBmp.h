#pragma once

#include <cstdint>

// Writes one picture as an uncompressed BMP file named programDirectory + prefix + the index's three
// hexadecimal digits + ".BMP". colorCount selects the form: 256 (8-bit, the 256 palette entries as
// colour table), 16 (4-bit, 16 entries; two pixels per byte, left pixel in the high nibble) or 0
// (24-bit blue, green, red). imageWidth and imageHeight of converterState describe pixels, top row
// first, rows back to back.
//
// The file is byte for byte the one the game's converter has always written: rows bottom row first,
// each padded to a multiple of four bytes with copies of the picture's first bytes (not zeros), and
// colour-table entries that keep the palette's alpha in their fourth byte.
//
// Returns 0 when the file is complete, -1 when it could not be created or completed (the host has
// been told and nothing is left on disk), 1 when the job was cancelled during the write (the partial
// file is removed).
int WriteBmp(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount);
