#include "pack/retile/RetileSprites.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "decode/SpriteLayout.h"
#include "encode/EncodeLzss.h"
#include "extract/ImagePackage.h"
#include "pack/place/ChunkContainer.h"
#include "pack/retile/RetileSprite.h"
#include "pack/store/LayOutChunks.h"

namespace {

// The sheet as one chunk, right after a directory of one entry: quickly (EncodeLzss), or in the
// fewest bytes the format allows (MergeChunks).
ChunkData OneChunk(std::span<const uint8_t> sheet, const CatalogPackage& site, bool smallest) {
  if (smallest) return MergeChunks(sheet, site);
  ChunkData data = MergeChunks({}, site);  // the place of one chunk, not yet its bytes
  data.bytes = EncodeLzss(sheet);
  return data;
}

// Writes the layout's bytes that the new tiling changed: the tile count and size, and the
// placements.
void WriteLayout(Packing& packing, const CatalogPackage& site, std::span<const uint8_t> layout,
                 std::size_t tiles) {
  const std::size_t start = site.start + kPackageLayout;
  packing.file.Write(start + kLayoutTileCount,
                     layout.subspan(kLayoutTileCount, kLayoutTileHeight + 2 - kLayoutTileCount));
  packing.file.Write(start + kLayoutPlacements, layout.subspan(kLayoutPlacements, 4 * tiles));
}

// Refuses the sprite of report sprite with refusal, and the record's other pictures for it.
void RefuseRecord(Packing& packing, std::size_t sprite, const std::vector<std::size_t>& reports,
                  const Refusal& refusal) {
  packing.Refuse(sprite, refusal);
  for (const std::size_t r : reports) {
    if (r != sprite) {
      packing.Refuse(
          r, {.code = RefusalCode::StoredWithOther, .otherPicture = packing.Picture(sprite).index});
    }
  }
}

// One way to store the record: a tiling and its sheet as one chunk.
struct Encoded {
  const NewTiling* tiling;
  ChunkData data;
  bool smallest;
};

void RetileRecord(Packing& packing, ChunkContainer& container, const SpriteToRetile& record) {
  const GameCatalog& catalog = packing.catalog;
  const std::size_t sprite = record.sprite;
  const std::vector<std::size_t>& reports = record.reports;
  const CatalogPicture& picture = packing.Picture(sprite);
  const CatalogPackage& package = catalog.packages[static_cast<std::size_t>(picture.package)];
  const NewTilings found =
      RetileSprite(packing.judgements[sprite].indexes, picture.width, picture.height,
                   package.layout, record.stream, catalog.tileSizes);
  if (found.refusal.code != RefusalCode::None) {
    RefuseRecord(packing, sprite, reports, found.refusal);
    return;
  }

  // The tilings in turn, the record's own tile size first and then the others by the bytes of
  // their quick encoding, each quickly and then in the fewest bytes, until one fits. The fewest
  // bytes are sought only where they may make up the difference (on the sample set they save
  // about 1%, at most 6% of a chunk), and for the first two, which a refusal names the nearer of.
  const std::size_t roomEnd = container.RoomEnd(package);
  std::optional<Encoded> chosen;
  std::optional<Encoded> nearest;  // the fewest bytes found, while none fits
  const auto consider = [&](const Encoded& quick, bool seekFewest) {
    const std::size_t room = roomEnd - quick.data.dataStart;
    if (quick.data.bytes.size() <= room) {
      chosen = quick;
      return;
    }
    if (!seekFewest && quick.data.bytes.size() > room + room / 16) return;
    Encoded fewest{quick.tiling, OneChunk(quick.tiling->sheet, package, true), true};
    if (fewest.data.bytes.size() <= room) {
      chosen = std::move(fewest);
    } else if (!nearest || fewest.data.bytes.size() < nearest->data.bytes.size()) {
      nearest = std::move(fewest);
    }
  };
  const std::vector<NewTiling>& tilings = found.tilings;
  consider({&tilings.front(), OneChunk(tilings.front().sheet, package, false), false}, true);
  std::vector<Encoded> others;
  for (std::size_t t = 1; !chosen && t < tilings.size(); ++t) {
    others.push_back({&tilings[t], OneChunk(tilings[t].sheet, package, false), false});
  }
  std::stable_sort(others.begin(), others.end(), [](const Encoded& a, const Encoded& b) {
    return a.data.bytes.size() < b.data.bytes.size();
  });
  for (std::size_t t = 0; !chosen && t < others.size(); ++t) consider(others[t], t == 0);
  if (!chosen) {
    // A record keeps its place and length: the container refuses, saying by how much it is over.
    Refusal refusal = container.PutElsewhere(package, nearest->data).refusal;
    refusal.retiling = nearest->tiling->retiling;
    refusal.retiling.room = refusal.room;
    RefuseRecord(packing, sprite, reports, refusal);
    return;
  }
  [[maybe_unused]] const Placed placed = container.PutInPlace(package, chosen->data);
  assert(placed.refusal.code == RefusalCode::None);
  const NewTiling& tiling = *chosen->tiling;
  WriteLayout(packing, package, tiling.layout, tiling.retiling.tiles);
  const StoredPixels stored{.place = PixelPlace::InPlace,
                            .compressed = 1,
                            .chunkCount = 1,
                            .smallest = chosen->smallest,
                            .dataBytes = chosen->data.bytes.size(),
                            .wasDataBytes = package.dataEnd - package.dataStart,
                            .merged = package.chunks.size() > 1 ? package.chunks.size() : 0};
  for (const std::size_t r : reports) packing.reports[r].stored = stored;
  packing.reports[sprite].retiling = tiling.retiling;
  packing.reports[sprite].retiling.room = roomEnd - chosen->data.dataStart;
}

}  // namespace

void RetileSprites(Packing& packing) {
  if (packing.toRetile.empty()) return;
  const std::unique_ptr<ChunkContainer> container =
      MakeChunkContainer(packing.file, packing.catalog);
  for (const SpriteToRetile& record : packing.toRetile) RetileRecord(packing, *container, record);
}
