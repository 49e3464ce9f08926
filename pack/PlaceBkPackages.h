#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/EncodeChunkList.h"
#include "pack/GameCatalog.h"

// A BK.AFS package whose chunks were compressed anew, and where it went.
struct BkRebuild {
  int32_t package = -1;     // index in GameCatalog::packages
  ChunkData data;           // its new chunks
  std::string problem;      // set when it cannot be placed: why
  std::string placement;    // set when placed: where, as a clause for the report
  std::size_t newSize = 0;  // the package's new entrySize
};

// Puts rebuilt packages into the archive in file, whose other bytes already hold every other
// change. A package is its original bytes with the chunk data replaced: the colour table, the
// layout block, the directory (with the new offsets) and whatever follows the chunks stay as they
// are.
//
// It is written in place when it fits before the next entry over bytes that are zero, and its
// entry's size is updated; the bytes it no longer takes are set to 0. Otherwise it is moved into
// unused space (zero bytes that no entry takes, on a 2048-byte boundary), as near the end of the
// file as there is room, its entry's offset and size updated and its old place set to 0 wherever no
// other entry takes it. A package that another entry shares is always moved. Beyond that, and
// beyond the 579,584 bytes that the converter reads for one entry, it is refused.
void PlaceBkPackages(std::vector<uint8_t>& file, const GameCatalog& catalog,
                     std::vector<BkRebuild>& rebuilds);
