// The containers that keep their packages where they lie: a sprite record, whose chunk data may
// reach as far as the end offset that keeps the record's length (its end entry raised to match),
// and a PR.BIN slot's block.
#include "pack/place/ChunkContainer.h"
#include "pack/place/ChunksInPlace.h"

namespace {

class FixedChunkContainer final : public ChunkContainer {
 public:
  FixedChunkContainer(ChangedGameFile& file, bool spriteRecord)
      : file_(file), spriteRecord_(spriteRecord) {}

  std::size_t RoomInPlace(const CatalogPackage& package) const override {
    return ChunkRoom(file_, package) - package.dataStart;
  }

  Placed PutInPlace(const CatalogPackage& package, const ChunkData& data) override {
    ReplaceChunkData(file_, package, data, spriteRecord_);
    return {{}, {.place = PixelPlace::InPlace}};
  }

  Placed PutElsewhere(const CatalogPackage& package, const ChunkData& data) override {
    return {{.code = RefusalCode::NoRoomInPlace,
             .needed = data.bytes.size(),
             .room = RoomInPlace(package),
             .sprite = spriteRecord_},
            {}};
  }

 private:
  ChangedGameFile& file_;
  bool spriteRecord_;  // the end entry after the directory follows the data
};

}  // namespace

std::unique_ptr<ChunkContainer> MakeSpriteRecordContainer(ChangedGameFile& file) {
  return std::make_unique<FixedChunkContainer>(file, true);
}

std::unique_ptr<ChunkContainer> MakePrBlockContainer(ChangedGameFile& file) {
  return std::make_unique<FixedChunkContainer>(file, false);
}
