// A BK.AFS entry: its package is written whole, in place when it fits before the next entry (over
// zero bytes), else moved into unused zero space of the archive (BkArchiveSpace), and its table
// entry follows it.
#include <algorithm>

#include "core/ConverterState.h"
#include "pack/catalog/GameFileBytes.h"
#include "pack/place/BkArchiveSpace.h"
#include "pack/place/ChunkContainer.h"

namespace {

// The package with new chunk data: its original bytes with the chunk data replaced. The colour
// table, the layout block, the directory (with the new offsets) and whatever follows the chunks
// stay as they are.
std::vector<uint8_t> PackageImage(const GameFileSource& file, const CatalogPackage& package,
                                  const ChunkData& data) {
  std::vector<uint8_t> image = ReadRange(file, package.start, package.dataStart - package.start);
  image.insert(image.end(), data.bytes.begin(), data.bytes.end());
  const std::vector<uint8_t> tail = ReadRange(file, package.dataEnd, package.end - package.dataEnd);
  image.insert(image.end(), tail.begin(), tail.end());
  WriteChunkOffsets(image.data() + (package.base - package.start), data.offsets);
  return image;
}

// The bytes of the package around its chunk data, which its image keeps.
std::size_t AroundData(const CatalogPackage& package) {
  return (package.dataStart - package.start) + (package.end - package.dataEnd);
}

class BkEntryContainer final : public ChunkContainer {
 public:
  explicit BkEntryContainer(ChangedGameFile& file) : file_(file), space_(file) {}

  // The whole package must fit before the next entry, and the converter reads at most
  // kRawBufferSize bytes of an entry.
  std::size_t RoomInPlace(const CatalogPackage& package) const override {
    const std::size_t room = std::min(space_.RoomInPlace(package), kRawBufferSize);
    return room > AroundData(package) ? room - AroundData(package) : 0;
  }

  Placed PutInPlace(const CatalogPackage& package, const ChunkData& data) override {
    const std::vector<uint8_t> image = PackageImage(file_, package, data);
    space_.PutInPlace(package, image);
    return {{}, Stored(PixelPlace::EntryInPlace, package, image.size())};
  }

  Placed PutElsewhere(const CatalogPackage& package, const ChunkData& data) override {
    const std::vector<uint8_t> image = PackageImage(file_, package, data);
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
  static StoredPixels Stored(PixelPlace place, const CatalogPackage& package, std::size_t size) {
    return {.place = place, .packageBytes = size, .wasPackageBytes = package.end - package.start};
  }

  ChangedGameFile& file_;
  BkArchiveSpace space_;
};

}  // namespace

std::unique_ptr<ChunkContainer> MakeBkEntryContainer(ChangedGameFile& file) {
  return std::make_unique<BkEntryContainer>(file);
}
