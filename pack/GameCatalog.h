// What the packer knows of a game file: every picture as the converter makes it (its size, its
// palette, a digest of its pixels, and the pixels themselves of the pictures asked for), and where
// in the file each picture's pixels and colour table lie. Built by walking the file a package at a
// time the way each extractor walks it, through the same decoders, so that the pictures come out
// the same, numbered the same, with the same pictures skipped for the same faults.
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
#include "pack/ChangedGameFile.h"
#include "pack/GameFileReader.h"

// How a picture's pixels are reached from the bytes of its file.
enum class PixelSource {
  Stream,  // pixel i is byte i of its package's decoded chunks (BK.AFS, PR.BIN, plain pictures)
  StreamNibbles,  // pixel i is a nibble of byte i / 2, the low one for even i (16-colour PR.BIN)
  Tiles,          // pixel i is the sheet byte that the sprite layout places there (BU.BIN, FC.BIN)
  Raw,            // pixel i is file byte rawOffset + i, uncompressed (TB.BIN)
};

// One chunk of a chunk list, as it lies in the file.
struct ChunkSite {
  std::size_t offset;       // from the directory's base
  std::size_t storedBytes;  // its decodedSize and coded stream
  std::size_t count;        // bytes it decodes to, an over-run included; 0 for an empty chunk
  bool empty;               // decodedSize 0 or with bit 31 set: it decodes to nothing
};

// A chunk list and the package around it: a BK.AFS entry, a BU.BIN/FC.BIN record or a PR.BIN slot.
struct PackageSite {
  std::size_t start;      // file offset of the package (of the slot's block in PR.BIN)
  std::size_t end;        // end of the package: the entry's size, the record's length (at most the
                          // file's end), or the end of the slot's chunk data
  std::size_t base;       // file offset of the chunk directory; chunk offsets count from here
  std::size_t headEnd;    // end of the directory, with the end entry of a sprite record
  std::size_t dataStart;  // the file bytes that the chunks take: from the lowest chunk...
  std::size_t dataEnd;    // ...to the end of the highest
  std::size_t limit;      // how far new chunk data may reach in place (BK.AFS: found when placing)
  std::size_t decodedBytes;       // the chunks' total output
  std::vector<ChunkSite> chunks;  // in directory order; only when a picture of the package keeps
                                  // its pixels (else none, and dataStart = dataEnd = headEnd)
  int32_t entry;                  // BK.AFS: the entry's number in the table; else -1
  bool decodes;                   // every chunk decoded: the package can be rebuilt
};

// A stored colour table.
struct PaletteSite {
  std::size_t offset;   // file offset of its first byte
  uint32_t formatCode;  // kPaletteSwizzled256 or kPaletteLinear16
};

struct CatalogPicture {
  int32_t index;       // the picture's number: its output name is the prefix and 3 hex digits
  Fault fault;         // Fault::None, or why the converter skips it
  int32_t width;       // pixels
  int32_t height;      // rows
  int32_t colorCount;  // 256, or 16
  std::vector<uint8_t> indexes;  // one colour index per pixel, top row first, left pixel first;
                                 // only for the pictures whose pixels the catalog was asked to keep
  uint64_t pixelDigest;          // PixelDigest of those indexes, kept or not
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
  std::vector<PackageSite> packages;
  std::vector<PaletteSite> palettes;
  std::set<int32_t> pixelsKept;  // the numbers of the pictures whose colour indexes are kept...
  bool everyPixelKept = false;   // ...or every picture's

  bool KeepsPixelsOf(int32_t index) const;  // whether picture number index keeps its pixels
  bool cancelled = false;                   // the walk was stopped by the host
};

// Walks a whole game file, recognised by its exact size; an unknown size gives KindUnknown and no
// pictures. The walk uses converterState's imageWidth and imageHeight, as the extractors do.
// keepPixels: the numbers (CatalogPicture::index) of the pictures whose colour indexes are kept.
// Throws GameFileReadError when the file cannot be read.
GameCatalog CatalogGameFile(const GameFileReader& file, const std::set<int32_t>& keepPixels);

// Walks file, the game file of before with changes put over it, keeping no pixels: to check what
// packing wrote. A BK.AFS entry whose bytes (its table entry, its package) no change touches comes
// out as it did before and is taken from before without being decoded again, unless a picture
// shows what an earlier one left in the pixel buffer: then every entry is decoded.
GameCatalog CatalogChangedGameFile(const ChangedGameFile& file, const GameCatalog& before);

// The same of a game file held in memory, with every picture's colour indexes kept.
GameCatalog CatalogGameFile(std::span<const uint8_t> file);

// A digest of a picture's colour indexes: pictures that differ have different digests but for a
// chance too small to matter for checking what packing wrote.
uint64_t PixelDigest(std::span<const uint8_t> indexes);

// The output name of a picture without its extension: prefix and three hexadecimal digits.
std::string PictureStem(FileKind kind, int32_t index);
