// TB.BIN (TbBinLayout.h): 22 uncompressed pictures 120 pixels wide, then their 22 colour tables.
// No header: every offset is fixed. Neither the LZSS decoder nor the pixel buffer is used.
#include "decode/DecodePalette.h"
#include "extract/TbBinLayout.h"
#include "extract/Walks.h"

namespace {

Fault WalkPicture(int32_t j, const GameFileSource& file, const WalkBuffers& buffers,
                  PictureSink& sink) {
  // The colour table and the pixels pass through the same bytes of the raw buffer: table first.
  const uint64_t paletteOffset = TbColourTableStart(j);
  if (file.ReadAt(paletteOffset, buffers.raw, kTbColourTableSize) < kTbColourTableSize) {
    return Fault::ShortRead;
  }
  DecodePalette(buffers.raw, *buffers.palette, kPaletteSwizzled256);
  // The last picture's read runs on into the colour tables; only its 120 x 576 bytes are shown.
  const int32_t height = TbPictureHeight(j);
  const std::size_t needed = std::size_t{kTbWidth} * static_cast<std::size_t>(height);
  if (file.ReadAt(TbPictureStart(j), buffers.raw, kTbPictureStride) < needed) {
    return Fault::ShortRead;
  }
  WalkedPicture picture{};
  picture.index = j;
  picture.width = kTbWidth;
  picture.height = height;
  picture.colorCount = 256;
  picture.pixels = buffers.raw;
  picture.palette = buffers.palette;
  picture.paletteSite = {paletteOffset, kPaletteSwizzled256};
  picture.source = PixelSource::Raw;
  picture.rawOffset = TbPictureStart(j);
  sink.Picture(picture);
  return Fault::None;
}

}  // namespace

void WalkTbBin(const GameFileSource& file, const WalkBuffers& buffers, PictureSink& sink) {
  for (int32_t j = 0; j < kTbPictureCount; ++j) {
    if (sink.Cancelled()) return;
    sink.Progress(j, kTbPictureCount);
    const Fault fault = WalkPicture(j, file, buffers, sink);
    if (fault != Fault::None) sink.Skipped(j, fault);
  }
}
