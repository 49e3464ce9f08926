// Where a package's new chunk data can go: the container that holds the package in its file, a
// BK.AFS entry, a BU.BIN/FC.BIN sprite record or a PR.BIN block. Storing asks each the same
// questions, in the same order, whatever the kind of file: how much room the package has where it
// lies, to put data there, and, once every package that fits has its place, to find room elsewhere
// for those that do not.
#pragma once

#include <cstddef>
#include <memory>

#include "extract/FileKind.h"
#include "pack/ChunkData.h"
#include "pack/PackReport.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"

// Where a package's data went, or why it could not go anywhere.
struct Placed {
  Refusal refusal;      // code None when it was put
  StoredPixels stored;  // where it went: place, and for a BK.AFS package its size and offset
};

class ChunkContainer {
 public:
  virtual ~ChunkContainer() = default;

  // The file offset that new chunk data may reach where the package lies: data fit in place when
  // data.dataStart + data.bytes.size() is at most this.
  virtual std::size_t RoomEnd(const CatalogPackage& package) const = 0;

  // Puts data where the package lies (they fit): the directory with its new entries, the data, and
  // zero over the bytes of the package that nothing takes any more.
  virtual Placed PutInPlace(const CatalogPackage& package, const ChunkData& data) = 0;

  // Finds room elsewhere for a package whose smallest data does not fit where it lies; called
  // after every package that fits was put in place. A container that cannot move its packages
  // refuses, saying by how many bytes the data are over.
  virtual Placed PutElsewhere(const CatalogPackage& package, const ChunkData& data) = 0;
};

// The container of the packages of catalog's game file (BK.AFS, BU.BIN, FC.BIN or PR.BIN; null for
// TB.BIN, which keeps no chunk lists), which writes into file, the game file with every other
// change put over it.
std::unique_ptr<ChunkContainer> MakeChunkContainer(ChangedGameFile& file,
                                                   const GameCatalog& catalog);
