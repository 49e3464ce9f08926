#include "pack/store/StorePixels.h"

#include <cassert>
#include <map>
#include <optional>

#include "pack/catalog/GameFileBytes.h"
#include "pack/place/ChunkContainer.h"
#include "pack/store/EncodeChangedChunks.h"
#include "pack/store/LayOutChunks.h"
#include "pack/store/PutPictureIntoStream.h"

namespace {

// The reports of a package's pictures whose pixels change.
std::vector<std::size_t> PixelChanges(const Packing& packing, int32_t package) {
  std::vector<std::size_t> changes;
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    if (packing.IsRebuilt(r) && packing.judgements[r].pixelsChanged &&
        packing.Picture(r).package == package) {
      changes.push_back(r);
    }
  }
  return changes;
}

// One way to store a package's chunks, and how its reports describe it.
struct Candidate {
  ChunkData data;
  StoredPixels stored;
};

// A package whose data did not fit where it lies: it is put elsewhere once every other is placed.
struct Unplaced {
  std::size_t package;
  std::vector<std::size_t> reports;
  Candidate smallest;
};

// Gives the reports of a package that was put somewhere their description of it.
void Describe(Packing& packing, const std::vector<std::size_t>& reports, const Candidate& chosen,
              const Placed& placed) {
  for (const std::size_t r : reports) {
    if (placed.refusal.code != RefusalCode::None) {
      packing.Refuse(r, placed.refusal);
      continue;
    }
    StoredPixels& stored = packing.reports[r].stored;
    stored = chosen.stored;
    stored.place = placed.stored.place;
    stored.packageBytes = placed.stored.packageBytes;
    stored.wasPackageBytes = placed.stored.wasPackageBytes;
    stored.movedTo = placed.stored.movedTo;
    stored.sharedPlace = placed.stored.sharedPlace;
  }
}

// The bytes of a package's chunks, each stored chunk once, without what lies between them: the
// chunk data that a report counts.
std::size_t ChunkBytes(const CatalogPackage& package) {
  std::map<std::size_t, std::size_t> chunks;  // by offset, however many entries list one
  for (const ChunkSite& chunk : package.chunks) chunks.emplace(chunk.offset, chunk.storedBytes);
  std::size_t bytes = 0;
  for (const auto& [offset, size] : chunks) bytes += size;
  return bytes;
}

std::size_t ChunkBytes(const ChunkSet& set) {
  std::size_t bytes = 0;
  for (const ChunkSet::Stored& chunk : set.chunks) bytes += chunk.storedBytes;
  return bytes;
}

// Where a candidate's data end in the file.
std::size_t DataEnd(const Candidate& candidate) {
  return candidate.data.dataStart + candidate.data.bytes.size();
}

// Stores the package's new decoded bytes, stream (original before the edits), with the quickest
// encoding and layout that fit where it lies, the chunks merged into one last; returns the
// smallest when none does.
std::optional<Candidate> StoreInPlace(Packing& packing, ChunkContainer& container,
                                      const CatalogPackage& package,
                                      std::span<const uint8_t> original,
                                      std::span<const uint8_t> stream,
                                      const std::vector<std::size_t>& reports) {
  const std::vector<uint8_t> storedData =
      ReadRange(packing.original, package.dataStart, package.dataEnd - package.dataStart);
  const std::size_t roomEnd = container.RoomEnd(package);
  const StoredPixels was{.chunkCount = package.chunks.size(), .wasDataBytes = ChunkBytes(package)};
  std::optional<Candidate> smallest;
  // Gives back true once the candidate is stored.
  const auto tryCandidate = [&](Candidate candidate) {
    if (DataEnd(candidate) <= roomEnd) {
      Describe(packing, reports, candidate, container.PutInPlace(package, candidate.data));
      return true;
    }
    if (!smallest || DataEnd(candidate) < DataEnd(*smallest)) smallest = std::move(candidate);
    return false;
  };
  for (const ChunkEncoding encoding : kChunkEncodings) {
    const ChunkSet set = EncodeChangedChunks(stream, original, package, encoding);
    for (const ChunkLayout layout : {ChunkLayout::KeepPlaces, ChunkLayout::BackToBack}) {
      StoredPixels stored = was;
      stored.compressed = set.compressed;
      stored.chunkCount = set.chunks.size();
      stored.smallest = encoding != ChunkEncoding::Changed;
      stored.dataBytes = ChunkBytes(set);
      if (tryCandidate({LayOutChunks(set, storedData, package, layout), stored})) {
        return std::nullopt;
      }
    }
  }
  if (package.chunks.size() > 1) {
    StoredPixels stored = was;
    stored.compressed = stored.chunkCount = 1;
    stored.smallest = true;
    stored.merged = package.chunks.size();
    ChunkData merged = MergeChunks(stream, package);
    stored.dataBytes = merged.bytes.size();
    if (tryCandidate({std::move(merged), stored})) return std::nullopt;
  }
  return smallest;
}

// TB.BIN keeps its pixels uncompressed at fixed places: they are written straight in.
void StoreRawPixels(Packing& packing) {
  for (std::size_t r = 0; r < packing.reports.size(); ++r) {
    const CatalogPicture& picture = packing.Picture(r);
    if (!packing.IsRebuilt(r) || !packing.judgements[r].pixelsChanged ||
        picture.source != PixelSource::Raw) {
      continue;
    }
    packing.file.Write(picture.rawOffset, packing.judgements[r].indexes);
    packing.reports[r].stored.place = PixelPlace::Raw;
  }
}

}  // namespace

void StorePixels(Packing& packing) {
  StoreRawPixels(packing);
  const GameCatalog& catalog = packing.catalog;
  const std::unique_ptr<ChunkContainer> container = MakeChunkContainer(packing.file, catalog);
  if (container == nullptr) return;
  std::vector<Unplaced> unplaced;
  for (std::size_t p = 0; p < catalog.packages.size(); ++p) {
    const std::vector<std::size_t> changes = PixelChanges(packing, static_cast<int32_t>(p));
    if (changes.empty()) continue;
    if (packing.Stopped()) return;
    const CatalogPackage& package = catalog.packages[p];
    // The walk kept the decoded bytes of every package of a picture given.
    const std::vector<uint8_t> original = DecodedBytes(catalog, package);
    assert(original.size() == package.decodedBytes);
    std::vector<uint8_t> stream = original;
    int32_t refused = -1;  // the number of a picture of the package that cannot be stored
    std::optional<std::size_t> retile;  // a sprite whose own tiles cannot show it, to be re-tiled
    for (const std::size_t r : changes) {
      const Refusal problem = PutPictureIntoStream(
          packing.Picture(r), packing.judgements[r].indexes, package.layout, stream);
      const bool tilesLimit = problem.code == RefusalCode::PixelUncovered ||
                              problem.code == RefusalCode::PixelsShareSheetByte;
      if (tilesLimit && packing.judgements[r].mayRetile) {
        retile = r;
      } else if (problem.code != RefusalCode::None) {
        packing.Refuse(r, problem);
        if (refused < 0) refused = packing.Picture(r).index;
      }
    }
    if (refused >= 0) {
      // The package is not stored, so its other pictures are not either.
      for (const std::size_t r : changes) {
        packing.Refuse(r, {.code = RefusalCode::StoredWithOther, .otherPicture = refused});
      }
      continue;
    }
    if (package.dataStart < package.headEnd) {
      for (const std::size_t r : changes) {
        packing.Refuse(r, {.code = RefusalCode::ChunksOverlapDirectory});
      }
      continue;
    }
    if (retile) {
      // The record is stored with the new tiling, once the sprite has one.
      packing.toRetile.push_back({*retile, changes, std::move(stream)});
      continue;
    }
    std::optional<Candidate> smallest =
        StoreInPlace(packing, *container, package, original, stream, changes);
    if (smallest) unplaced.push_back({p, changes, std::move(*smallest)});
  }
  for (const Unplaced& package : unplaced) {
    const Placed placed =
        container->PutElsewhere(catalog.packages[package.package], package.smallest.data);
    Describe(packing, package.reports, package.smallest, placed);
  }
}
