#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pack/catalog/GameCatalog.h"

// How a package's chunks are compressed anew, from the quickest to the smallest: each is tried
// when the one before does not fit.
enum class ChunkEncoding {
  Changed,          // the chunks whose decoded bytes change, with EncodeLzss
  ChangedSmallest,  // the same with EncodeLzssSmallest, the fewest bytes the format allows
  AllSmallest,      // ...and every other chunk too, where that is smaller than its stored form
};
constexpr ChunkEncoding kChunkEncodings[] = {ChunkEncoding::Changed, ChunkEncoding::ChangedSmallest,
                                             ChunkEncoding::AllSmallest};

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
