#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/ChangedGameFile.h"
#include "pack/GameFileBytes.h"
#include "pack/GameCatalog.h"

// How a package's chunks are compressed anew, from the quickest to the smallest: each is tried
// when the one before does not fit.
enum class ChunkEncoding {
  Changed,          // the chunks whose decoded bytes change, with EncodeLzss
  ChangedSmallest,  // the same with EncodeLzssSmallest, the fewest bytes the format allows
  AllSmallest,      // ...and every other chunk too, where that is smaller than its stored form
};
constexpr ChunkEncoding kChunkEncodings[] = {ChunkEncoding::Changed, ChunkEncoding::ChangedSmallest,
                                             ChunkEncoding::AllSmallest};

// Where the chunks go in the package's chunk data.
enum class ChunkLayout {
  KeepPlaces,  // a kept chunk stays where it lies; a new one goes into the first room large
               // enough, the places of the chunks it replaces included, else after the last
  BackToBack,  // every chunk, kept or new, one after the other in the order they lay
};

// A package's chunks after an edit: each stored chunk once, however many entries list it.
struct ChunkSet {
  struct Stored {
    std::size_t offset;          // from the directory's base: where it lay (a kept chunk), or where
                                 // the chunk it replaces lay (a new one)
    std::size_t storedBytes;     // its decodedSize and coded stream
    bool kept;                   // its stored bytes are the original ones, at offset
    std::vector<uint8_t> bytes;  // a new chunk's bytes; empty when kept
  };
  std::vector<Stored> chunks;
  std::vector<std::size_t> chunkOf;  // for each entry of the directory, its chunk in chunks
  std::size_t compressed = 0;        // how many chunks were compressed anew
  ChunkEncoding encoding = ChunkEncoding::Changed;
};

// Works out which chunks of a package must be stored anew for its decoded bytes to become stream:
// every entry whose part of stream differs from its part of original gets a new chunk that decodes
// to exactly that part (as many bytes as the original chunk gave, its over-run included, so that
// every later chunk's output starts where it did; the encoder never runs a reference past a
// chunk's size), shared by the entries of one chunk that change alike. An entry whose part is
// unchanged keeps its chunk's stored bytes, so entries that list one chunk keep sharing it while
// they are unchanged; with AllSmallest such a chunk is compressed anew too when that makes it
// smaller (its decoded bytes stay as they were, only its stored form moves). An empty chunk is
// always kept.
// stream, original: the package's decoded bytes after and before the edit, of the same length.
ChunkSet EncodeChangedChunks(std::span<const uint8_t> stream, std::span<const uint8_t> original,
                             const CatalogPackage& site, ChunkEncoding encoding);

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

// How far new chunk data may reach in place, for a container that cannot move its packages (a
// sprite record, a PR.BIN slot): over the chunks' own bytes and the zero bytes after them, up to
// site.limit.
std::size_t ChunkRoom(const GameFileSource& file, const CatalogPackage& site);

// Puts new chunk data where the package's chunks lay, for a container that cannot move its
// packages; the data must end by ChunkRoom. The bytes that the old chunks took and the new ones do
// not are set to 0. With endEntry, the end entry after the directory is raised to the new end when
// the data grew past it.
void ReplaceChunkData(ChangedGameFile& file, const CatalogPackage& site, const ChunkData& data,
                      bool endEntry);
