// PR.BIN, walked as ExtractPrBin walks it: nine slots in fixed blocks, slot 2 never read; each slot
// a chunk list at the start of its block, its height the number of whole rows it decodes to.
#include <algorithm>
#include <vector>

#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/PrBinLayout.h"
#include "pack/CatalogWalkers.h"

namespace {

// file: the bytes of PR.BIN read into rawBuffer.
Fault CatalogSlot(std::span<const uint8_t> file, int32_t k, std::size_t fileRead,
                  std::vector<uint8_t>& pixelBuffer, GameCatalog& catalog,
                  CatalogPicture& picture) {
  const PrSlot& slot = kPrSlots[k];
  const std::size_t blockStart = PrBlockStart(k);
  const std::size_t paletteStart = PrBlockStart(slot.paletteBlock);
  const bool sixteen = slot.colorCount == 16;
  const uint32_t format = sixteen ? kPaletteLinear16 : kPaletteSwizzled256;
  const std::size_t paletteBytes = sixteen ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes;
  if (blockStart >= fileRead || paletteStart + paletteBytes > fileRead) return Fault::ShortRead;

  PackageSite site{};
  site.start = blockStart;
  site.entry = -1;
  site.headEnd =
      blockStart + kDirectoryEntries + 4 * std::size_t{ReadLe16(file.data() + blockStart)};
  site.limit = PrBlockStart(k + 1);
  const DecodeResult decoded = CatalogChunkList(file.first(fileRead), 0, blockStart,
                                                catalog.KeepsPixelsOf(k), pixelBuffer.data(), site);
  if (decoded.fault != Fault::None) return decoded.fault;
  site.end = site.dataEnd;
  catalog.packages.push_back(site);
  picture.package = static_cast<int32_t>(catalog.packages.size() - 1);

  const int32_t rowBytes = sixteen ? slot.width / 2 : slot.width;
  picture.width = slot.width;
  picture.height = decoded.count / rowBytes;
  picture.decodedAvailable = static_cast<std::size_t>(decoded.count);
  const auto bytes = static_cast<std::size_t>(picture.height * rowBytes);
  if (sixteen) {
    // The left pixel of each byte is in its low nibble.
    std::vector<uint8_t> indexes(2 * bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
      indexes[2 * i] = pixelBuffer[i] & 0x0F;
      indexes[2 * i + 1] = pixelBuffer[i] >> 4;
    }
    SetPixels(catalog, picture, indexes);
  } else {
    SetPixels(catalog, picture, std::span<const uint8_t>(pixelBuffer).first(bytes));
  }
  DecodePalette(file.data() + paletteStart, picture.palette, format);
  picture.paletteSite = AddPaletteSite(catalog, paletteStart, format);
  return Fault::None;
}

}  // namespace

void CatalogPrBin(const GameFileReader& reader, GameCatalog& catalog) {
  // The whole file is read at once, as the extractor reads it into rawBuffer.
  const std::vector<uint8_t> file = ReadRange(reader, 0, kRawBufferSize);
  const std::size_t fileRead = file.size();
  std::vector<uint8_t> pixelBuffer(kPixelBufferSize, 0);
  for (int32_t k = 0; k < kPrSlotCount; ++k) {
    if (k == kPrSkippedSlot) continue;
    const PrSlot& slot = kPrSlots[k];
    CatalogPicture picture =
        NewPicture(k, slot.colorCount,
                   slot.colorCount == 16 ? PixelSource::StreamNibbles : PixelSource::Stream);
    picture.fault = CatalogSlot(file, k, fileRead, pixelBuffer, catalog, picture);
    if (picture.fault == Fault::Cancelled) {
      catalog.cancelled = true;
      return;
    }
    catalog.pictures.push_back(std::move(picture));
  }
}
