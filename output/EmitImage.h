#pragma once

#include <cstdint>

// Shows one decoded picture and, unless the job only views, writes it. The picture is described by
// imageWidth, imageHeight and palette of converterState; pixels holds its colour indexes, rows back
// to back from the top: one byte per pixel for colorCount 256, two per byte for 16 (left pixel in
// the low nibble on entry; the nibbles are swapped in place, high nibble left, and stay so).
//
// A palette with any entry of alpha below 254 among the picture's colours makes it translucent
// (output/Translucency.h): it is blended over backgroundColor and written as a 24-bit file.
// Otherwise it is shown through its palette and written with its indexes unchanged, as an 8-bit or
// 4-bit file. When the host has a display (displayCreated), displayPixels gets the picture's first
// 640 x 448 pixels on black; either way the host is asked to show the picture before any file is
// written.
//
// pixels must hold at least 4 bytes: a BMP row's pad bytes are copied from the picture's first
// bytes. Returns 0 when the picture was written (or shown, in a view-only job), -1 when it was
// skipped or its file could not be written (the host has been told), 1 when the job was cancelled.
int EmitImage(uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount);
