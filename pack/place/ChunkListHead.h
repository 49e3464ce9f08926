#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "extract/GameFileSource.h"
#include "pack/ChunkData.h"
#include "pack/catalog/GameCatalog.h"

// The package's chunk list from its base to where data begin: its directory with data's entries
// (the chunk count, the two bytes after it, and each entry's offset with the byte that the
// converter does not read, as they were), the end entry of a sprite record, of endOffset, and then
// the bytes that lay between the directory and the chunks.
// file: the game file with the changes so far.
std::vector<uint8_t> ChunkListHead(const GameFileSource& file, const CatalogPackage& site,
                                   const ChunkData& data, std::size_t endOffset);
