/*
 * Chooses the container by the catalog's kind alone; the callers then work through the
 * ChunkContainer interface. The result is null for a kind without chunk lists, so it must be
 * tested before use.
 */
#include "pack/place/ChunkContainer.h"

// Each in the file of its container.
std::unique_ptr<ChunkContainer> MakeBkEntryContainer(ChangedGameFile& file,
                                                     const GameCatalog& catalog);
std::unique_ptr<ChunkContainer> MakeSpriteRecordContainer(ChangedGameFile& file,
                                                          const GameCatalog& catalog);
std::unique_ptr<ChunkContainer> MakePrBlockContainer(ChangedGameFile& file,
                                                     const GameCatalog& catalog);

std::unique_ptr<ChunkContainer> MakeChunkContainer(ChangedGameFile& file,
                                                   const GameCatalog& catalog) {
  switch (catalog.kind) {
    case KindBK: return MakeBkEntryContainer(file, catalog);
    // Both kinds hold sprite records; that container differs from the PR one only in the flag its
    // refusal carries.
    case KindBU:
    case KindFC: return MakeSpriteRecordContainer(file, catalog);
    case KindPR: return MakePrBlockContainer(file, catalog);
    case KindTB:
    case KindUnknown: break;
  }
  return nullptr;  // TB.BIN keeps no chunk lists
}
