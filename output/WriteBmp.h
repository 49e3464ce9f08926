#pragma once

#include <cstdint>

// Writes one picture as an uncompressed BMP file named programDirectory + prefix + the index's
// three hexadecimal digits + ".BMP". colorCount selects the form: 256 (8-bit, the 256 palette
// entries as colour table), 16 (4-bit, 16 entries; two pixels per byte, left pixel in the high
// nibble) or 0 (24-bit blue, green, red). imageWidth and imageHeight of converterState describe
// pixels, top row first, rows back to back.
//
// The file is byte for byte the one the game's converter has always written: rows bottom row first,
// each padded to a multiple of four bytes with copies of the picture's first bytes (not zeros), and
// colour-table entries that keep the palette's alpha in their fourth byte.
//
// Returns 0 when the file is complete, -1 when it could not be created or completed (the host has
// been told and nothing is left on disk), 1 when the job was cancelled during the write (the
// partial file is removed).
int WriteBmp(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount);

// WriteBmp into the file at path, which the caller has built (OutputPathOf): EmitImage, which
// builds it before the picture is shown, to know whether the picture can be written at all.
int WriteBmpTo(const char* path, const uint8_t* pixels, int32_t colorCount);

// The rows of a picture that is composed row by row as its file is written, instead of being held
// whole: a blended picture on its way to a file only.
class BmpRowSource {
 public:
  // Row row of the picture (0 is the top one) in the file's form, valid until the next call.
  virtual const uint8_t* Row(uint32_t row) = 0;

 protected:
  ~BmpRowSource() = default;
};

// WriteBmpTo with the rows taken from rows, for colorCount 0 (24-bit) only: every row holds at
// least the three bytes that a row's pad bytes are copied from.
int WriteBmpRowsTo(const char* path, BmpRowSource& rows);
