// The packer's sink: what the converter's walk of a game file gives, kept as a GameCatalog.
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/Bytes.h"
#include "decode/SpriteLayout.h"
#include "extract/ImagePackage.h"
#include "extract/OwnWalkBuffers.h"
#include "extract/PrBinLayout.h"
#include "extract/SpriteFileLayout.h"
#include "extract/WalkGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/catalog/GameFileBytes.h"

namespace {

class CatalogSink final : public PictureSink {
 public:
  CatalogSink(const GameFileSource& file, GameCatalog& catalog, CancelQuery* cancel,
              CatalogObserver* observer)
      : file_(file), catalog_(catalog), cancel_(cancel), observer_(observer) {}

  bool Cancelled() override {
    if (cancel_ != nullptr && cancel_->Cancelled()) catalog_.cancelled = true;
    return catalog_.cancelled;
  }

  void Progress(int32_t, int32_t) override {}

  void Picture(const WalkedPicture& walked) override {
    CatalogPicture picture = NewPicture(walked.index, walked.colorCount);
    picture.width = walked.width;
    picture.height = walked.height;
    picture.palette = *walked.palette;
    picture.paletteSite = AddPaletteSite(walked.paletteSite);
    picture.source = walked.source;
    picture.rawOffset = static_cast<std::size_t>(walked.rawOffset);
    picture.decodedAvailable = walked.decoded.size();
    if (walked.package != nullptr) picture.package = AddPackage(walked);
    if (walked.layout != nullptr) AddTileSize(walked.layout);
    SetPixels(picture, walked);
    Add(std::move(picture));
  }

  void Skipped(int32_t index, Fault fault) override {
    CatalogPicture picture = NewPicture(index, 256);
    picture.fault = fault;
    Add(std::move(picture));
  }

 private:
  void Add(CatalogPicture picture) {
    catalog_.pictures.push_back(std::move(picture));
    if (observer_ != nullptr) observer_->Catalogued(catalog_, catalog_.pictures.size() - 1);
  }

  static CatalogPicture NewPicture(int32_t index, int32_t colorCount) {
    CatalogPicture picture{};
    picture.index = index;
    picture.fault = Fault::None;
    picture.colorCount = colorCount;
    picture.package = -1;
    picture.paletteSite = -1;
    picture.pixelDigest = picture.storedDigest = PixelDigest({});
    return picture;
  }

  int32_t AddPaletteSite(const PaletteSite& site) {
    std::vector<PaletteSite>& palettes = catalog_.palettes;
    for (std::size_t i = 0; i < palettes.size(); ++i) {
      if (palettes[i].offset == site.offset) return static_cast<int32_t>(i);
    }
    palettes.push_back(site);
    return static_cast<int32_t>(palettes.size() - 1);
  }

  // A sprite layout's tile size, unless it has none (a record of no tiles may leave it 0).
  void AddTileSize(const uint8_t* layout) {
    const TileSize size{ReadLe16(layout + kLayoutTileWidth), ReadLe16(layout + kLayoutTileHeight)};
    if (size.width == 0 || size.height == 0) return;
    for (const TileSize& known : catalog_.tileSizes) {
      if (known.width == size.width && known.height == size.height) return;
    }
    catalog_.tileSizes.push_back(size);
  }

  // Whether a picture of the package keeps its pixels: the package's decoded bytes are then kept,
  // to put the edit into. A sprite record's plain picture follows its sprite.
  bool KeepsPackageOf(const WalkedPicture& walked) const {
    return catalog_.KeepsPixelsOf(walked.index) ||
           (walked.source == PixelSource::Tiles && catalog_.KeepsPixelsOf(walked.index + 1));
  }

  // The picture's package, added when it is not the one of the picture before (a sprite record's
  // plain picture shares its sprite's).
  int32_t AddPackage(const WalkedPicture& walked) {
    const PackageSite& site = *walked.package;
    std::vector<CatalogPackage>& packages = catalog_.packages;
    if (!packages.empty() && packages.back().start == site.start) {
      return static_cast<int32_t>(packages.size() - 1);
    }
    CatalogPackage package{};
    package.start = static_cast<std::size_t>(site.start);
    package.end = static_cast<std::size_t>(site.readEnd);
    package.base = static_cast<std::size_t>(site.base);
    package.headEnd = static_cast<std::size_t>(site.directoryEnd);
    package.decodedBytes = site.decodedBytes;
    package.entry = site.entry;
    package.chunks.assign(walked.chunks.begin(), walked.chunks.end());
    package.limit = package.end;
    if (catalog_.kind == KindBU || catalog_.kind == KindFC) {
      // The end entry follows the chunk entries; the chunk data may reach no further than the
      // largest end offset that keeps the record's length, nor past the end of the file.
      package.headEnd += 4;
      package.endEntry = true;
      const std::vector<uint8_t> end = ReadRange(file_, site.directoryEnd, 3);
      const uint64_t length = RecordLength(ReadLe24(end.data()));
      package.limit =
          static_cast<std::size_t>(std::min(site.base + LargestEndOffset(length), file_.Size()));
    } else if (catalog_.kind == KindPR) {
      package.end = package.limit = PrBlockStart(walked.index + 1);
    }
    package.dataStart = package.dataEnd = package.headEnd;
    if (!package.chunks.empty()) {
      package.dataStart = SIZE_MAX;
      package.dataEnd = 0;
      for (const ChunkSite& chunk : package.chunks) {
        package.dataStart = std::min(package.dataStart, package.base + chunk.offset);
        package.dataEnd =
            std::max(package.dataEnd, package.base + chunk.offset + chunk.storedBytes);
      }
    }
    if (KeepsPackageOf(walked)) {
      const std::size_t pixels =
          static_cast<std::size_t>(walked.width) * static_cast<std::size_t>(walked.height);
      std::size_t kept = 0;  // bytes that the picture's own pixels hold
      if (walked.source == PixelSource::Stream && walked.layout == nullptr) {
        // A BK.AFS entry or a PR.BIN slot of one byte a pixel: the picture keeps its pixels,
        // which are the first bytes of the output, so that a whole translation is not held twice.
        package.pixelsFirst = static_cast<int32_t>(catalog_.pictures.size());
        kept = std::min(pixels, walked.decoded.size());
      }
      package.decoded.assign(walked.decoded.begin() + static_cast<std::ptrdiff_t>(kept),
                             walked.decoded.end());
    }
    // Every sprite's layout, a kilobyte a record: it tells which of its pixels an edit can change.
    if (walked.layout != nullptr) package.layout.assign(walked.layout, walked.layout + kLayoutSize);
    packages.push_back(std::move(package));
    return static_cast<int32_t>(packages.size() - 1);
  }

  // Gives the picture its colour indexes, one per pixel: their digest, and the indexes themselves
  // when the catalog was asked to keep them.
  void SetPixels(CatalogPicture& picture, const WalkedPicture& walked) {
    const std::size_t pixels =
        static_cast<std::size_t>(walked.width) * static_cast<std::size_t>(walked.height);
    std::span<const uint8_t> indexes(walked.pixels, pixels);
    if (walked.colorCount == 16) {
      // Two pixels a byte, the left one in the low nibble.
      unpacked_.resize(pixels);
      for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t pair = walked.pixels[i / 2];
        unpacked_[i] = i % 2 == 0 ? pair & 0x0F : pair >> 4;
      }
      indexes = unpacked_;
    }
    picture.pixelDigest = PixelDigest(indexes);
    picture.storedDigest = PixelDigest(indexes.first(StoredPixelCount(picture)));
    if (catalog_.KeepsPixelsOf(picture.index) || ShowsLeftovers(picture)) {
      picture.indexes.assign(indexes.begin(), indexes.end());
    }
  }

  const GameFileSource& file_;
  GameCatalog& catalog_;
  CancelQuery* cancel_;
  CatalogObserver* observer_;
  std::vector<uint8_t> unpacked_;  // a 16-colour picture's indexes, one per pixel
};

GameCatalog Catalog(const GameFileSource& file, const std::set<int32_t>& keepPixels, bool keepEvery,
                    CancelQuery* cancel, CatalogObserver* observer) {
  GameCatalog catalog;
  catalog.kind = KindOfSize(static_cast<int64_t>(file.Size()));
  catalog.pixelsKept = keepPixels;
  catalog.everyPixelKept = keepEvery;
  OwnWalkBuffers buffers;
  CatalogSink sink(file, catalog, cancel, observer);
  WalkGameFile(catalog.kind, file, buffers.Buffers(), sink);
  return catalog;
}

}  // namespace

GameCatalog CatalogGameFile(const GameFileSource& file, const std::set<int32_t>& keepPixels,
                            CancelQuery* cancel, CatalogObserver* observer) {
  return Catalog(file, keepPixels, false, cancel, observer);
}

GameCatalog CatalogGameFile(std::span<const uint8_t> file) {
  return Catalog(GameFileInMemory(file), {}, true, nullptr, nullptr);
}

std::vector<uint8_t> DecodedBytes(const GameCatalog& catalog, const CatalogPackage& package) {
  if (package.pixelsFirst < 0) return package.decoded;
  const std::vector<uint8_t>& pixels =
      catalog.pictures[static_cast<std::size_t>(package.pixelsFirst)].indexes;
  std::vector<uint8_t> bytes(
      pixels.begin(),
      pixels.begin() + static_cast<std::ptrdiff_t>(std::min(pixels.size(), package.decodedBytes)));
  bytes.insert(bytes.end(), package.decoded.begin(), package.decoded.end());
  return bytes;
}

std::size_t StoredPixelCount(const CatalogPicture& picture) {
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  switch (picture.source) {
    case PixelSource::Stream: return std::min(picture.decodedAvailable, pixels);
    case PixelSource::StreamNibbles: return std::min(2 * picture.decodedAvailable, pixels);
    case PixelSource::Tiles:
    case PixelSource::Raw: break;
  }
  return pixels;
}

bool ShowsLeftovers(const CatalogPicture& picture) {
  return picture.fault == Fault::None &&
         StoredPixelCount(picture) <
             static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

bool GameCatalog::KeepsPixelsOf(int32_t index) const {
  return everyPixelKept || pixelsKept.count(index) > 0;
}

uint64_t PixelDigest(std::span<const uint8_t> indexes) {
  // Four lanes of 8 bytes each, mixed by multiplication and rotation (the rounds of the common
  // 64-bit hashes), so that a whole picture goes through at memory speed: both walks of a pack
  // digest every picture of the file.
  constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
  constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
  const auto round = [](uint64_t lane, uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
  };
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  const uint8_t* bytes = indexes.data();
  std::size_t at = 0;
  for (; at + 32 <= indexes.size(); at += 32) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, bytes + at + 8 * lane, sizeof word);
      lanes[lane] = round(lanes[lane], word);
    }
  }
  uint64_t digest = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                    std::rotl(lanes[3], 18) + indexes.size();
  for (; at < indexes.size(); ++at) digest = round(digest, bytes[at]);
  digest ^= digest >> 33;
  digest *= kPrime2;
  digest ^= digest >> 29;
  return digest;
}
