// What a PNG file says of itself before libpng reads it: its signature, its header and the CRC of
// each critical chunk. These are the faults that damaged files show most, and libpng would name
// them only in its own English ("Not a PNG file", "IHDR: CRC error"); found here, each is a value
// with its fields, whose words the reader of edited pictures gives in the user's language.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class PngChunkFault {
  None,
  NotPng,         // the file does not begin with PNG's eight-byte signature
  HeaderInvalid,  // the first chunk is no IHDR of 13 bytes, or its values are none that PNG has
  ChunkCrc,       // chunk: a critical chunk (IHDR, PLTE, IDAT, IEND) whose CRC does not match
};

struct PngChunkCheck {
  PngChunkFault fault = PngChunkFault::None;
  std::string chunk = {};  // ChunkCrc: the chunk's four-letter type
};

// Checks file from its start up to IEND, or up to where it ends or a chunk runs past it (which
// libpng then finds cut short). The CRCs of the four critical chunks that PNG defines are checked,
// not those of ancillary chunks: libpng passes over a damaged one, as PNG allows.
PngChunkCheck CheckPngChunks(std::span<const uint8_t> file);
