#include "pack/retile/RetileSprites.h"

#include <cassert>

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

void RetileRecord(Packing& packing, ChunkContainer& container, const SpriteToRetile& record) {
  const GameCatalog& catalog = packing.catalog;
  const std::size_t sprite = record.sprite;
  const std::vector<std::size_t>& reports = record.reports;
  const CatalogPicture& picture = packing.Picture(sprite);
  const CatalogPackage& package = catalog.packages[static_cast<std::size_t>(picture.package)];
  const NewTiling tiling =
      RetileSprite(packing.judgements[sprite].indexes, picture.width, picture.height,
                   package.layout, record.stream, catalog.tileSizes);
  if (tiling.refusal.code != RefusalCode::None) {
    RefuseRecord(packing, sprite, reports, tiling.refusal);
    return;
  }

  const std::size_t roomEnd = container.RoomEnd(package);
  StoredPixels stored{.place = PixelPlace::InPlace,
                      .compressed = 1,
                      .chunkCount = 1,
                      .wasDataBytes = package.dataEnd - package.dataStart,
                      .merged = package.chunks.size() > 1 ? package.chunks.size() : 0};
  Retiling retiling = tiling.retiling;
  ChunkData data;
  for (const bool smallest : {false, true}) {
    data = OneChunk(tiling.sheet, package, smallest);
    stored.smallest = smallest;
    retiling.room = roomEnd - data.dataStart;
    if (data.dataStart + data.bytes.size() <= roomEnd) break;
  }
  if (data.dataStart + data.bytes.size() > roomEnd) {
    // A record keeps its place and length: the container refuses, saying by how much it is over.
    Refusal refusal = container.PutElsewhere(package, data).refusal;
    refusal.retiling = retiling;
    RefuseRecord(packing, sprite, reports, refusal);
    return;
  }
  [[maybe_unused]] const Placed placed = container.PutInPlace(package, data);
  assert(placed.refusal.code == RefusalCode::None);
  WriteLayout(packing, package, tiling.layout, tiling.retiling.tiles);
  stored.dataBytes = data.bytes.size();
  for (const std::size_t r : reports) packing.reports[r].stored = stored;
  packing.reports[sprite].retiling = retiling;
}

}  // namespace

void RetileSprites(Packing& packing) {
  if (packing.toRetile.empty()) return;
  const std::unique_ptr<ChunkContainer> container =
      MakeChunkContainer(packing.file, packing.catalog);
  for (const SpriteToRetile& record : packing.toRetile) RetileRecord(packing, *container, record);
}
