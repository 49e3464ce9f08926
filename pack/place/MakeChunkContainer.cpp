#include "pack/place/ChunkContainer.h"

// Each in the file of its container.
std::unique_ptr<ChunkContainer> MakeBkEntryContainer(ChangedGameFile& file);
std::unique_ptr<ChunkContainer> MakeSpriteRecordContainer(ChangedGameFile& file);
std::unique_ptr<ChunkContainer> MakePrBlockContainer(ChangedGameFile& file);

std::unique_ptr<ChunkContainer> MakeChunkContainer(FileKind kind, ChangedGameFile& file) {
  switch (kind) {
    case KindBK: return MakeBkEntryContainer(file);
    case KindBU:
    case KindFC: return MakeSpriteRecordContainer(file);
    case KindPR: return MakePrBlockContainer(file);
    case KindTB:
    case KindUnknown: break;
  }
  return nullptr;  // TB.BIN keeps no chunk lists
}
