// What the packer knows of a game file: every picture as the converter makes it (its size, its
// palette, a digest of its pixels, and the pixels themselves of the pictures asked for), and where
// in the file each picture's pixels and colour table lie. Made by the converter's own walk of the
// file (WalkGameFile) with the packer's sink, so that the pictures are the converter's, numbered
// the same, with the same pictures skipped for the same faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "core/Fault.h"
#include "extract/FileKind.h"
#include "extract/GameFileSource.h"
#include "extract/PictureSink.h"

// A chunk list and the package around it, as the walk found it: a BK.AFS entry, a BU.BIN/FC.BIN
// record or a PR.BIN slot. Its seven offsets lie in this order in the file, as the game lays a
// package out (a PR.BIN block holds its directory from its start on, so there start is base):
//
//   start           base        headEnd      dataStart          dataEnd           limit   end
//   |               |           |            |                  |                 |       |
//   +---------------+-----------+------------+------------------+-----------------+-------+
//   | colour table, | chunk     | bytes      | the chunks, and  | bytes that no   | the   |
//   | layout header | directory | before the | what lies        | reader reads:   | last  |
//   |               | (and end  | chunks     | between them     | room for chunk  | 2     |
//   |               | entry)    |            |                  | data that grow  |       |
//   +---------------+-----------+------------+------------------+-----------------+-------+
//
// limit is end for a BK.AFS entry and a PR.BIN block; a sprite record's end entry cannot reach its
// last 2 bytes without changing the record's length, so there limit is 2 short of end (where the
// record ends inside the file). With no chunks, dataStart and dataEnd are both headEnd.
struct CatalogPackage {
  std::size_t start;      // file offset of the package (of the slot's block in PR.BIN)
  std::size_t end;        // end of the bytes its container gives it: the entry's size, the
                          // record's length (at most the file's end), the slot's block
  std::size_t base;       // file offset of the chunk directory; chunk offsets count from here
  std::size_t headEnd;    // end of the directory, with the end entry of a sprite record
  std::size_t dataStart;  // the file bytes that the chunks take: from the lowest chunk...
  std::size_t dataEnd;    // ...to the end of the highest (both headEnd for a list of no chunks)
  std::size_t limit;      // how far the package's own bytes reach: a BK.AFS entry's size, the
                          // record's length less the 2 bytes its end entry cannot give, the block
  bool endEntry;          // its directory ends in an end entry (a sprite record)
  std::size_t decodedBytes;       // the chunks' total output
  std::vector<ChunkSite> chunks;  // in directory order
  int32_t entry;                  // BK.AFS: the entry's number in the table; else -1
  std::vector<uint8_t> decoded;   // the chunks' output, kept for a package of a picture kept; for
                                  // a one-picture package whose output begins with its picture's
                                  // pixels (pixelsFirst), only the bytes past them (DecodedBytes)
  int32_t pixelsFirst = -1;       // that picture, an index in GameCatalog::pictures; else -1
  std::vector<uint8_t> layout;    // a sprite record's layout header, always kept
};

// The size of a sprite layout's tiles.
struct TileSize {
  uint32_t width;   // pixels
  uint32_t height;  // rows
};

struct CatalogPicture {
  int32_t index;       // the picture's number: its output name is the prefix and 3 hex digits
  Fault fault;         // Fault::None, or why the converter skips it
  int32_t width;       // pixels
  int32_t height;      // rows
  int32_t colorCount;  // 256, or 16
  std::vector<uint8_t> indexes;  // one colour index per pixel, top row first, left pixel first;
                                 // only for the pictures whose pixels the catalog was asked to
                                 // keep, and for those that show leftovers (ShowsLeftovers)
  uint64_t pixelDigest;          // PixelDigest of those indexes, kept or not
  uint64_t storedDigest;         // PixelDigest of the first StoredPixelCount of them
  Palette palette;               // as decoded; its first colorCount entries are the picture's
  PixelSource source;
  int32_t package;               // index in GameCatalog::packages, -1 when its pixels are Raw
  std::size_t rawOffset;         // Raw: file offset of the first pixel
  std::size_t decodedAvailable;  // Stream sources: how many of its decoded bytes the file holds;
                                 // the rest of the picture shows what an earlier picture left
  int32_t paletteSite;           // index in GameCatalog::palettes, -1 when it was not reached
};

struct GameCatalog {
  FileKind kind = KindUnknown;
  std::vector<CatalogPicture> pictures;  // in the order and with the numbers of the converter
  std::vector<CatalogPackage> packages;
  std::vector<PaletteSite> palettes;
  std::set<int32_t> pixelsKept;  // the numbers of the pictures whose colour indexes are kept...
  bool everyPixelKept = false;   // ...or every picture's
  bool cancelled = false;        // the walk was stopped by cancel
  // BU.BIN, FC.BIN: the tile size of every sprite layout that the walk read, each size once, in
  // file order; none of width or height 0.
  std::vector<TileSize> tileSizes;

  bool KeepsPixelsOf(int32_t index) const;  // whether picture number index keeps its pixels
};

// Told of each picture as the walk catalogues it, so that work on the pictures may go on while the
// walk does (the masks of v4conv mask).
class CatalogObserver {
 public:
  // The picture at index picture of catalog.pictures was catalogued, sound or skipped (its
  // package, if any, with it). Called on the walk's thread, which goes on once it returns; the
  // catalog grows after it, so what is to be read later is to be copied now.
  virtual void Catalogued(const GameCatalog& catalog, std::size_t picture) = 0;

 protected:
  ~CatalogObserver() = default;
};

// Walks a whole game file, recognised by its exact size; an unknown size gives KindUnknown and no
// pictures. keepPixels: the numbers (CatalogPicture::index) of the pictures whose colour indexes,
// and the decoded bytes of whose packages, are kept. cancel: asked between chunks and pictures;
// null for a walk that is not to be stopped. observer: told of each picture; null for none. A
// source whose reads fail gives pictures skipped for ShortRead; its caller asks the source whether
// it failed.
GameCatalog CatalogGameFile(const GameFileSource& file, const std::set<int32_t>& keepPixels,
                            CancelQuery* cancel = nullptr, CatalogObserver* observer = nullptr);

// The same of a game file held in memory, with every picture's colour indexes kept.
GameCatalog CatalogGameFile(std::span<const uint8_t> file);

// The decoded bytes of a package whose pictures keep their pixels, whole.
std::vector<uint8_t> DecodedBytes(const GameCatalog& catalog, const CatalogPackage& package);

// How many of the picture's pixels, from the first on, come from bytes that the file stores for it;
// the others show what an earlier picture left in the pixel buffer (a BK.AFS entry, a plain
// picture, whose chunks decode to fewer bytes than the picture has pixels).
std::size_t StoredPixelCount(const CatalogPicture& picture);

// Whether some pixels of the picture show what an earlier picture left in the pixel buffer.
bool ShowsLeftovers(const CatalogPicture& picture);

// A digest of a picture's colour indexes: pictures that differ have different digests but for a
// chance too small to matter for checking what packing wrote.
uint64_t PixelDigest(std::span<const uint8_t> indexes);
