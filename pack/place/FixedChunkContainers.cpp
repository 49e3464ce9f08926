// The containers that keep their packages where they lie: a sprite record, whose chunk data may
// reach as far as the end offset that keeps the record's length (its end entry raised to match),
// and a PR.BIN slot's block. Either may take every byte of its own extent that nothing else of the
// file takes.
#include "pack/place/ChunkContainer.h"
#include "pack/place/ChunksInPlace.h"

namespace {

class FixedChunkContainer final : public ChunkContainer {
 public:
  FixedChunkContainer(ChangedGameFile& file, const GameCatalog& catalog, bool spriteRecord)
      : file_(file), catalog_(catalog), spriteRecord_(spriteRecord) {}

  std::size_t RoomEnd(const CatalogPackage& package) const override {
    return ChunkRoomEnd(catalog_, package);
  }

  Placed PutInPlace(const CatalogPackage& package, const ChunkData& data) override {
    ReplaceChunkData(file_, package, data);
    return {{}, {.place = PixelPlace::InPlace}};
  }

  Placed PutElsewhere(const CatalogPackage& package, const ChunkData& data) override {
    return {{.code = RefusalCode::NoRoomInPlace,
             .needed = data.bytes.size(),
             .room = RoomEnd(package) - data.dataStart,
             .sprite = spriteRecord_},
            {}};
  }

 private:
  ChangedGameFile& file_;
  const GameCatalog& catalog_;
  bool spriteRecord_;
};

}  // namespace

std::unique_ptr<ChunkContainer> MakeSpriteRecordContainer(ChangedGameFile& file,
                                                          const GameCatalog& catalog) {
  return std::make_unique<FixedChunkContainer>(file, catalog, true);
}

std::unique_ptr<ChunkContainer> MakePrBlockContainer(ChangedGameFile& file,
                                                     const GameCatalog& catalog) {
  return std::make_unique<FixedChunkContainer>(file, catalog, false);
}
