// A BK.AFS entry: its package is written whole, in place when it fits before the next entry (over
// its own bytes and zero bytes after them), else moved into unused zero space of the archive
// (BkArchiveSpace), and its table entry follows it. What lies in the package past its last chunk
// (bytes that no reader reads) is kept where there is room for it, and given up where there is not.
#include <algorithm>

#include "core/ConverterState.h"
#include "pack/catalog/GameFileBytes.h"
#include "pack/place/BkArchiveSpace.h"
#include "pack/place/ChunkContainer.h"
#include "pack/place/ChunkListHead.h"

namespace {

class BkEntryContainer final : public ChunkContainer {
 public:
  explicit BkEntryContainer(ChangedGameFile& file) : file_(file), space_(file) {}

  // The whole package must fit before the next entry, and the converter reads at most
  // kRawBufferSize bytes of an entry.
  std::size_t RoomEnd(const CatalogPackage& package) const override {
    return package.start + std::min(space_.RoomInPlace(package), kRawBufferSize);
  }

  Placed PutInPlace(const CatalogPackage& package, const ChunkData& data) override {
    const std::vector<uint8_t> image =
        PackageImage(package, data, RoomEnd(package) - package.start);
    space_.PutInPlace(package, image);
    return {{}, Stored(PixelPlace::EntryInPlace, package, image.size())};
  }

  Placed PutElsewhere(const CatalogPackage& package, const ChunkData& data) override {
    // Moved, it is as small as it goes: without what lay past its chunks.
    const std::vector<uint8_t> image = PackageImage(package, data, 0);
    const std::size_t size = image.size();
    if (size > kRawBufferSize) {
      return {{.code = RefusalCode::PackageTooLarge, .needed = size, .room = kRawBufferSize}, {}};
    }
    const std::size_t roomInPlace = space_.RoomInPlace(package);
    const std::size_t offset = space_.Move(package, image);
    if (offset == SIZE_MAX) {
      return {{.code = RefusalCode::NoUnusedSpace,
               .needed = size,
               .room = roomInPlace,
               .largest = space_.LargestUnusedSpace()},
              {}};
    }
    StoredPixels stored = Stored(PixelPlace::EntryMoved, package, size);
    stored.movedTo = offset;
    stored.sharedPlace = roomInPlace == 0;
    return {{}, stored};
  }

 private:
  // The package with new chunk data: its colour table and layout block as they are, its directory
  // with the new entries, the data, and what lay past its chunks when the package still fits room
  // bytes with it.
  std::vector<uint8_t> PackageImage(const CatalogPackage& package, const ChunkData& data,
                                    std::size_t room) const {
    std::vector<uint8_t> image = ReadRange(file_, package.start, package.base - package.start);
    const std::vector<uint8_t> head = ChunkListHead(file_, package, data, 0);
    image.insert(image.end(), head.begin(), head.end());
    image.insert(image.end(), data.bytes.begin(), data.bytes.end());
    const std::size_t tail = package.end - std::max(package.dataEnd, package.headEnd);
    if (image.size() + tail <= room) {
      const std::vector<uint8_t> rest = ReadRange(file_, package.end - tail, tail);
      image.insert(image.end(), rest.begin(), rest.end());
    }
    return image;
  }

  static StoredPixels Stored(PixelPlace place, const CatalogPackage& package, std::size_t size) {
    return {.place = place, .packageBytes = size, .wasPackageBytes = package.end - package.start};
  }

  ChangedGameFile& file_;
  BkArchiveSpace space_;
};

}  // namespace

std::unique_ptr<ChunkContainer> MakeBkEntryContainer(ChangedGameFile& file, const GameCatalog&) {
  return std::make_unique<BkEntryContainer>(file);
}
