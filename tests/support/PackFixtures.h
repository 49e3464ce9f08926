// Small game files of each kind, built whole at their exact size, for the packer's tests and its
// fuzz harnesses: a few real pictures, everything else zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/GameFileBuilder.h"

constexpr std::size_t kBkAfsSize = 0x2E84800;
constexpr std::size_t kFcBinSize = 0x2F4000;
constexpr std::size_t kPrBinSize = 0x8D800;
constexpr std::size_t kTbBinSize = 0x28C800;

// decoded cut into chunks of the given sizes, each compressed with EncodeLzss, as a chunk list.
Bytes EncodedChunkList(const Bytes& decoded, const std::vector<std::size_t>& sizes, bool endEntry);

// A picture whose pixels do not compress: every byte from a pseudo-random sequence.
Bytes NoisePixels(std::size_t count, uint32_t seed);

struct BkEntry {
  std::size_t offset;  // where its package lies in the archive
  Bytes package;
};

// BK.AFS with the entries in table order (two entries may name the same offset).
Bytes BkArchive(const std::vector<BkEntry>& entries);

// A BK.AFS package of a 640 x 448 picture in three chunks, with the test palette (opaque).
Bytes BkPackage(const Bytes& pixels);

// A BU.BIN/FC.BIN record of length bytes: palette, layout header and the sheet's chunk list closed
// by its end entry, which gives the data's end when that keeps the length, else the largest value
// that does.
Bytes SpriteRecord(const Bytes& layout, const Bytes& sheet, std::size_t length);

// FC.BIN: the records end to end, then records of no chunks up to the end of the file.
Bytes FcFile(const std::vector<Bytes>& records);

// PR.BIN with the chunk lists of the given slots at their blocks, the 16-entry colour table of
// slots 0 and 1 opaque, and the tables of the other slots from StoredPalette256.
Bytes PrFile(const std::vector<std::pair<int32_t, Bytes>>& slots);
