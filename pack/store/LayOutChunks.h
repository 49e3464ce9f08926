#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/ChunkData.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/store/EncodeChangedChunks.h"

// Where the chunks go in the package's chunk data.
enum class ChunkLayout {
  KeepPlaces,  // a kept chunk stays where it lies; a new one goes into the first room large
               // enough, the places of the chunks it replaces included, else after the last
  BackToBack,  // every chunk, kept or new, one after the other in the order they lay
};

// Lays out the chunks of set from site.dataStart on. storedData: the file bytes [site.dataStart,
// site.dataEnd), which the kept chunks are taken from. With KeepPlaces the bytes between chunks
// stay as they were, except where a replaced chunk lay, which become 0.
ChunkData LayOutChunks(const ChunkSet& set, std::span<const uint8_t> storedData,
                       const CatalogPackage& site, ChunkLayout layout);

// The package's decoded bytes, stream, as one chunk in the fewest bytes (EncodeLzssSmallest), right
// after a directory of one entry: one chunk has no directory entries to spare and every match may
// reach the whole ring. stream: at most kPixelBufferSize bytes, as every package decodes to.
ChunkData MergeChunks(std::span<const uint8_t> stream, const CatalogPackage& site);
