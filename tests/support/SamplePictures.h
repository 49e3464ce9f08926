// The pictures of the sample set as the extractors hand them to EmitImage, decoded once up front so
// that the composer and the writer can be measured on their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "tests/support/SampleSet.h"

struct SamplePicture {
  std::string name;             // "BK_01F" and so on
  std::vector<uint8_t> pixels;  // colour indexes; for 16 colours two per byte, left pixel low
  Palette palette;              // decoded
  int32_t width;                // pixels
  int32_t height;               // rows
  int32_t colorCount;           // 256 or 16
  bool translucent;             // an entry among the first colorCount has alpha below 254
};

// The chunks of list decoded back to back, as DecodeChunks does: the picture, or a sprite's sheet.
// Throws std::runtime_error when a chunk does not decode.
std::vector<uint8_t> DecodeChunkList(const SampleChunkList& list);

// Every picture of the set, in the order a conversion of BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN
// emits them, as the converter's walk hands them on.
std::vector<SamplePicture> DecodeSamplePictures(const SampleSet& set);
