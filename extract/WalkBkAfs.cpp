// BK.AFS (BkAfsLayout.h): the table of contents, then one image package per entry, each one
// 256-colour picture whose size its decoded total decides.
//
// The walk reads the packages of the next few entries ahead and threads of their own decode them
// (DecodeAhead) while the sink takes the entry before. What the sink sees, and every byte of the
// pixel buffer, is as when the entries are taken one after the other.
#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "extract/BkAfsLayout.h"
#include "extract/DecodeAhead.h"
#include "extract/DecodeChunks.h"
#include "extract/ImagePackage.h"
#include "extract/Walks.h"

namespace {

// An entry whose package was read and begun, or the fault that kept it from being begun.
struct BegunEntry {
  Fault fault;
  uint64_t offset;  // the package's file offset
  uint32_t size;    // and its size
};

// Reads entry k's package and begins decoding its chunks.
BegunEntry BeginEntry(const GameFileSource& file, const uint8_t* toc, uint32_t k,
                      std::size_t tableRead, DecodeAhead& decoder) {
  if (kBkEntrySize * (k + 1) > tableRead) return {Fault::ShortRead, 0, 0};
  const uint8_t* record = toc + BkEntryRecord(k);
  const uint64_t offset = ReadLe32(record);
  const uint32_t size = ReadLe32(record + kBkEntrySizeField);
  if (size > kRawBufferSize) return {Fault::EntryTooLarge, offset, size};
  if (offset + size > file.Size()) return {Fault::EntryPastEnd, offset, size};
  if (size < kPackageMinimumSize) return {Fault::PackageTooShort, offset, size};
  if (file.ReadAt(offset, decoder.NextPackage(), size) < size) {
    return {Fault::ShortRead, offset, size};
  }
  decoder.Begin(kPackageDirectory, size);
  return {Fault::None, offset, size};
}

// An entry taken from the decoder: its picture, or the fault it is skipped for.
struct TakenEntry {
  Fault fault;
  PackageSite site;
  WalkedPicture picture;
};

// Takes the oldest decode begun, with its colour table into the walk's palette.
void TakeEntry(const BegunEntry& entry, uint32_t k, const WalkBuffers& buffers,
               DecodeAhead& decoder, CancelQuery& cancel, TakenEntry& taken) {
  uint8_t* package = nullptr;
  const DecodeResult decoded = decoder.Take(&package, &cancel);
  DecodePalette(package + kPackagePalette, *buffers.palette, kPaletteSwizzled256);
  taken.fault = decoded.fault;
  if (decoded.fault != Fault::None) return;

  const auto total = static_cast<std::size_t>(decoded.count);
  const std::size_t chunkCount = ReadLe16(package + kPackageDirectory + kDirectoryChunkCount);
  taken.site = {entry.offset,
                entry.offset + entry.size,
                entry.offset + kPackageDirectory,
                entry.offset + kPackageDirectory + kDirectoryEntries + 4 * chunkCount,
                total,
                static_cast<int32_t>(k)};
  // Any total but the wide one is shown as 640 x 448: rows past a short total show what the pixel
  // buffer held before, as the game's own viewer does.
  const BkPictureSize size = BkPictureSizeOf(decoded.count);
  uint8_t* pixels =
      decoder.Pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  WalkedPicture& picture = taken.picture;
  picture = {};
  picture.index = static_cast<int32_t>(k);
  picture.width = size.width;
  picture.height = size.height;
  picture.colorCount = 256;
  picture.pixels = pixels;
  picture.palette = buffers.palette;
  picture.paletteSite = {entry.offset + kPackagePalette, kPaletteSwizzled256};
  picture.source = PixelSource::Stream;
  picture.package = &taken.site;
  picture.chunks = ChunkSitesOf(buffers);
  picture.decoded = {pixels, total};
}

}  // namespace

void WalkBkAfs(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink) {
  if (file.ReadAt(0, buffers.toc, kBkHeaderSize) < kBkHeaderSize) {
    sink.Skipped(0, Fault::ShortRead);
    return;
  }
  const uint32_t entryCount = ReadLe16(buffers.toc + kBkEntryCountField);
  if (entryCount == 0) return;
  // The table buffer holds 511 entries; the entries past them are skipped, after the others.
  const uint32_t tableEntries = entryCount < kBkTableCapacity ? entryCount : kBkTableCapacity;
  const std::size_t tableRead =
      file.ReadAt(kBkHeaderSize, buffers.toc + kBkHeaderSize, kBkEntrySize * tableEntries);

  // Entries up to k + ahead are read (or found faulty) once entry k is taken, and before the sink
  // has it, so that they decode while it works: ahead is as many as the decoder can hold beside the
  // entry taken.
  DecodeAhead decoder(buffers);
  const auto ahead = static_cast<uint32_t>(decoder.Ahead());
  BegunEntry begun[DecodeAhead::kMaxSlots];
  uint32_t read = 0;
  for (; read < tableEntries && read < ahead; ++read) {
    begun[read % DecodeAhead::kMaxSlots] = BeginEntry(file, buffers.toc, read, tableRead, decoder);
  }
  TakenEntry taken{};
  for (uint32_t k = 0; k < tableEntries; ++k) {
    if (sink.Cancelled()) return;
    sink.Progress(static_cast<int32_t>(k), static_cast<int32_t>(entryCount));
    const BegunEntry entry = begun[k % DecodeAhead::kMaxSlots];
    taken.fault = entry.fault;
    if (entry.fault == Fault::None) TakeEntry(entry, k, buffers, decoder, sink, taken);
    if (taken.fault == Fault::Cancelled) return;
    if (read < tableEntries) {
      begun[read % DecodeAhead::kMaxSlots] =
          BeginEntry(file, buffers.toc, read, tableRead, decoder);
      ++read;
    }
    if (taken.fault == Fault::None) {
      sink.Picture(taken.picture);
    } else {
      sink.Skipped(static_cast<int32_t>(k), taken.fault);
    }
  }
  // Nothing of an entry past the table was read, so there is no step to count for it: a count no
  // table can hold (a damaged count, a file of 0xFF bytes, up to 65,535 entries) is told at once,
  // where a step for each would keep the desktop program's progress dialog busy for a minute.
  if (sink.Cancelled()) return;
  for (uint32_t k = tableEntries; k < entryCount; ++k) {
    sink.Skipped(static_cast<int32_t>(k), Fault::EntryBeyondTable);
  }
}
