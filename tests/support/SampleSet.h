// The sample set as the benchmarks and the perf tests use it: the five game files read from the
// directory that v4samples wrote, and every chunk list in them as the converter's walk finds it,
// so that each decoder can be run on the set's real data without a host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "extract/PictureSink.h"

// One LZSS chunk, with the bytes an extractor hands DecodeLzss for it: from its first byte to the
// end of what was read of its package.
struct SampleChunk {
  const uint8_t* bytes;
  std::size_t available;
};

// The chunks of one picture and what the extractor decodes alongside them.
struct SampleChunkList {
  std::string file;                 // "BK.AFS", "BU.BIN", "FC.BIN" or "PR.BIN"
  int32_t picture;                  // index of the (first) picture it gives
  std::vector<SampleChunk> chunks;  // in directory order
  const uint8_t* palette;           // the stored colour table
  uint32_t paletteFormat;           // kPaletteSwizzled256 or kPaletteLinear16
  const uint8_t* layout;            // the sprite layout header; null outside BU.BIN and FC.BIN
  int32_t width;                    // of the finished picture, 0 where the decoded size decides
  int32_t height;                   // BU.BIN and FC.BIN only
  int32_t colorCount;               // 256, or 16 for two pixels per byte
};

struct SampleSet {
  std::map<std::string, std::vector<uint8_t>> files;  // by name, whole
  std::vector<SampleChunkList> lists;                 // of BK.AFS, BU.BIN, FC.BIN, PR.BIN
};

// Reads the five files from directory and walks their chunk lists. Throws std::runtime_error when a
// file is missing or a picture is skipped; the sample set is sound by construction, so that means
// the directory is not one.
SampleSet LoadSampleSet(const std::filesystem::path& directory);

// Walks a game file of the set held in memory with the converter's walk, in buffers of its own
// (zero-filled), describing every package's chunks.
void WalkSampleFile(const std::vector<uint8_t>& file, PictureSink& sink);

// Every chunk of every list, in file order.
std::vector<SampleChunk> AllChunks(const SampleSet& set);
