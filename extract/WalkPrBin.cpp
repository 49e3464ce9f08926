// PR.BIN (PrBinLayout.h): the whole file is read at once (it is exactly as large as the raw
// buffer). Nine slots and their colour tables lie in fixed blocks; each slot block starts with a
// chunk directory whose base is the block's first byte, and its decoded total gives the picture's
// height. Slot 2 is never extracted.
#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/PrBinLayout.h"
#include "extract/Walks.h"

namespace {

Fault WalkSlot(int32_t k, std::size_t fileRead, const WalkBuffers& buffers, PictureSink& sink) {
  const PrSlot& slot = kPrSlots[k];
  const std::size_t blockStart = PrBlockStart(k);
  const std::size_t paletteStart = PrBlockStart(slot.paletteBlock);
  const bool sixteen = slot.colorCount == 16;
  const uint32_t format = sixteen ? kPaletteLinear16 : kPaletteSwizzled256;
  const std::size_t paletteBytes = PaletteSourceBytes(format);
  if (blockStart >= fileRead || paletteStart + paletteBytes > fileRead) return Fault::ShortRead;

  const uint8_t* block = buffers.raw + blockStart;
  const DecodeResult decoded = DecodeChunks(block, fileRead - blockStart, buffers.pixels,
                                            kPixelBufferSize, &sink, buffers.chunkSites);
  if (decoded.fault != Fault::None) return decoded.fault;
  const std::size_t chunkCount = ReadLe16(block + kDirectoryChunkCount);
  const PackageSite site{blockStart,
                         fileRead,
                         blockStart,
                         blockStart + kDirectoryEntries + 4 * chunkCount,
                         static_cast<std::size_t>(decoded.count),
                         -1};
  DecodePalette(buffers.raw + paletteStart, *buffers.palette, format);

  // The height is the number of whole rows decoded; a partial last row is not shown.
  const int32_t rowBytes = sixteen ? slot.width / 2 : slot.width;
  WalkedPicture picture{};
  picture.index = k;
  picture.width = slot.width;
  picture.height = decoded.count / rowBytes;
  picture.colorCount = slot.colorCount;
  picture.pixels = buffers.pixels;
  picture.palette = buffers.palette;
  picture.paletteSite = {paletteStart, format};
  picture.source = sixteen ? PixelSource::StreamNibbles : PixelSource::Stream;
  picture.package = &site;
  picture.chunks = ChunkSitesOf(buffers);
  picture.decoded = {buffers.pixels, site.decodedBytes};
  sink.Picture(picture);
  return Fault::None;
}

}  // namespace

void WalkPrBin(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink) {
  const std::size_t fileRead = file.ReadAt(0, buffers.raw, kRawBufferSize);
  for (int32_t k = 0; k < kPrSlotCount; ++k) {
    if (sink.Cancelled()) return;
    sink.Progress(k, kPrSlotCount);
    if (k == kPrSkippedSlot) continue;
    const Fault fault = WalkSlot(k, fileRead, buffers, sink);
    if (fault == Fault::Cancelled) return;
    if (fault != Fault::None) sink.Skipped(k, fault);
  }
}
