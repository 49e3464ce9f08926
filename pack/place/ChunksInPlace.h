// Putting new chunk data where a package's chunks lay, for the containers that keep their packages
// where they are (a sprite record, a PR.BIN block).
#pragma once

#include <cstddef>

#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/store/LayOutChunks.h"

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
