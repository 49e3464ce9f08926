#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/GameCatalog.h"

// A package's chunks, compressed anew.
struct ChunkData {
  std::vector<uint8_t> bytes;        // the chunks back to back, in directory order
  std::vector<std::size_t> offsets;  // each chunk's offset from the directory's base
};

// Compresses a package's decoded bytes anew with EncodeLzss: one chunk for each entry of its
// directory, in directory order, each decoding to as many bytes as the original chunk gave, so that
// every chunk's output starts where it did; EncodeLzss never runs a reference past a chunk's size.
// An empty chunk keeps its four bytes. The chunks are laid out one after the other from
// site.dataStart, so each entry gets a chunk of its own.
ChunkData EncodeChunkList(std::span<const uint8_t> stream, std::span<const uint8_t> file,
                          const PackageSite& site);

// Writes the chunks' offsets into the directory at base, keeping the byte of each entry that the
// converter does not read.
void WriteChunkOffsets(uint8_t* base, const std::vector<std::size_t>& offsets);

// The first byte at or after from, and before to, that is not zero; to when there is none.
std::size_t FirstNonZero(std::span<const uint8_t> file, std::size_t from, std::size_t to);

// Puts new chunk data where the package's chunks lay, for a container that cannot move its
// packages (a sprite record, a PR.BIN slot): the data may grow into the zero bytes after them up to
// site.limit. The bytes that the old chunks took and the new ones do not are set to 0. With
// endEntry, the end entry after the directory is raised to the new end when the data grew past it.
// Returns an empty string, with file changed, or why the data do not fit (file unchanged);
// container names the room in that sentence ("before the next record").
std::string ReplaceChunkData(std::vector<uint8_t>& file, const PackageSite& site,
                             const ChunkData& data, bool endEntry, const char* container);
