#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/catalog/GameCatalog.h"
#include "pack/store/EncodeChangedChunks.h"

// Where the chunks go in the package's chunk data.
enum class ChunkLayout {
  KeepPlaces,  // a kept chunk stays where it lies; a new one goes into the first room large
               // enough, the places of the chunks it replaces included, else after the last
  BackToBack,  // every chunk, kept or new, one after the other in the order they lay
};

// A package's chunk data laid out anew.
struct ChunkData {
  std::vector<uint8_t> bytes;        // from site.dataStart on: the chunks and what lies between
  std::vector<std::size_t> offsets;  // each directory entry's chunk offset from the base
};

// Lays out the chunks of set from site.dataStart on. storedData: the file bytes [site.dataStart,
// site.dataEnd), which the kept chunks are taken from. With KeepPlaces the bytes between chunks
// stay as they were, except where a replaced chunk lay, which become 0.
ChunkData LayOutChunks(const ChunkSet& set, std::span<const uint8_t> storedData,
                       const CatalogPackage& site, ChunkLayout layout);

// Writes the chunks' offsets into the directory at base, keeping the byte of each entry that the
// converter does not read.
void WriteChunkOffsets(uint8_t* base, const std::vector<std::size_t>& offsets);
