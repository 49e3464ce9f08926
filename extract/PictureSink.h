// What a walk of a game file reports: every picture it makes, with where its bytes lie in the file,
// or the fault it is skipped for, and the progress of the walk. The converter's sink shows and
// writes each picture (ExtractFile); the packer's keeps what it needs to put edits back and to
// check what it wrote. A walk reads through a GameFileSource into the working buffers it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ConverterState.h"
#include "core/Fault.h"

// How a picture's pixels are made from the bytes of its file.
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
};

// A chunk list and the package around it: a BK.AFS entry, a BU.BIN/FC.BIN record, a PR.BIN slot.
struct PackageSite {
  uint64_t start;            // file offset of the package (of the slot's block in PR.BIN)
  uint64_t readEnd;          // end of the bytes read for it: the walk reads nothing of it past them
  uint64_t base;             // file offset of the chunk directory; chunk offsets count from here
  uint64_t directoryEnd;     // end of the directory's chunk entries
  std::size_t decodedBytes;  // the chunks' total output
  int32_t entry;             // BK.AFS: the entry's number in the table; else -1
};

// A stored colour table.
struct PaletteSite {
  uint64_t offset;      // file offset of its first byte
  uint32_t formatCode;  // kPaletteSwizzled256 or kPaletteLinear16
};

// A picture as its walk made it. Everything it points to is valid during the sink's call only.
struct WalkedPicture {
  int32_t index;       // its number in the file: its output name is the prefix and 3 hex digits
  int32_t width;       // pixels
  int32_t height;      // rows
  int32_t colorCount;  // 256, or 16 for two pixels per byte
  uint8_t* pixels;     // its colour indexes, rows from the top, as the converter hands them on: one
                       // byte per pixel, or for 16 colours two per byte, the left in the low
                       // nibble; the sink may change them
  const Palette* palette;  // as decoded; its first colorCount entries are the picture's
  PaletteSite paletteSite;
  PixelSource source;
  const PackageSite* package;         // null for Raw pictures
  std::span<const ChunkSite> chunks;  // the package's chunks in directory order; empty unless
                                      // the walk was asked to describe them (WalkBuffers)
  std::span<const uint8_t> decoded;   // the package's decoded bytes; the picture shows what the
                                      // pixel buffer held before past them
  const uint8_t* layout;              // Tiles: the 1024-byte sprite layout header; else null
  uint64_t rawOffset;                 // Raw: file offset of the first pixel
};

// Asked between chunks and pictures whether the walk is to stop.
class CancelQuery {
 public:
  virtual bool Cancelled() = 0;

 protected:
  ~CancelQuery() = default;
};

class PictureSink : public CancelQuery {
 public:
  // Progress of the walk: step index of total, told before the step's work.
  virtual void Progress(int32_t index, int32_t total) = 0;

  // A picture was made.
  virtual void Picture(const WalkedPicture& picture) = 0;

  // Picture index was skipped for fault (never Fault::Cancelled: a cancelled walk just ends).
  virtual void Skipped(int32_t index, Fault fault) = 0;

 protected:
  ~PictureSink() = default;
};

// The working buffers of a walk, at the sizes of converterState's: the converter walks in those,
// the packer in buffers of its own. No walk clears them: a picture that decodes short shows what
// the pixel buffer held before, as in the converter.
struct WalkBuffers {
  uint8_t* toc;                        // kTocBufferSize bytes: BK.AFS's header and table
  uint8_t* raw;                        // kRawBufferSize bytes: bytes read from the file
  uint8_t* pixels;                     // kPixelBufferSize bytes: decoded pixels
  Palette* palette;                    // the colour table of the picture being made
  std::vector<ChunkSite>* chunkSites;  // where each package's chunks are described; null: not
};
