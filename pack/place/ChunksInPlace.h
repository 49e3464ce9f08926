// Putting new chunk data where a package's chunks lay, for the containers that keep their packages
// where they are (a sprite record, a PR.BIN block).
#pragma once

#include <cstddef>

#include "pack/ChunkData.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"

// How far new chunk data may reach where the package lies: over every byte of its own extent, up
// to site.limit, that no other package's directory or chunks and no colour table take.
std::size_t ChunkRoomEnd(const GameCatalog& catalog, const CatalogPackage& site);

// Puts new chunk data where the package's chunks lay, for a container that cannot move its
// packages; the data must end by ChunkRoomEnd. The bytes that the old directory and chunks took and
// the new ones do not are set to 0. A sprite record's end entry is raised to the new end of its
// data when they grew past it, so that the record keeps its length.
void ReplaceChunkData(ChangedGameFile& file, const CatalogPackage& site, const ChunkData& data);
