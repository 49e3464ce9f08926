// TB.BIN, walked as ExtractTbBin walks it: 22 raw pictures 120 pixels wide, then their tables.
#include "decode/DecodePalette.h"
#include "pack/CatalogWalkers.h"

namespace {

constexpr int32_t kPictureCount = 22;
constexpr int32_t kWidth = 120;
constexpr std::size_t kPictureStride = 0x1E000;  // 120 x 1024 bytes
// The tables start where the pixels stop: 21 strides of 0x1E000 and a last picture of 120 x 576
// bytes make 0x286E00.
constexpr std::size_t kPaletteStart = 0x286E00;

}  // namespace

void CatalogTbBin(const GameFileReader& file, GameCatalog& catalog) {
  for (int32_t j = 0; j < kPictureCount; ++j) {
    CatalogPicture picture = NewPicture(j, 256, PixelSource::Raw);
    picture.width = kWidth;
    // Only the last picture is shorter, and no stride follows it, so the stride still gives each
    // picture's start.
    picture.height = j == kPictureCount - 1 ? 576 : 1024;
    const std::size_t paletteOffset =
        kPaletteStart + kPaletteSwizzled256Bytes * static_cast<std::size_t>(j);
    const std::size_t pixelOffset = kPictureStride * static_cast<std::size_t>(j);
    const std::size_t bytes = std::size_t{kWidth} * static_cast<std::size_t>(picture.height);
    // Both ranges are checked before either is read, so ReadRange cannot come back short and
    // DecodePalette gets a whole table. A picture that fails is still added, with its fault, which
    // keeps the numbering unbroken.
    if (paletteOffset + kPaletteSwizzled256Bytes > file.Size() ||
        pixelOffset + bytes > file.Size()) {
      picture.fault = Fault::ShortRead;
    } else {
      const std::vector<uint8_t> table = ReadRange(file, paletteOffset, kPaletteSwizzled256Bytes);
      DecodePalette(table.data(), picture.palette, kPaletteSwizzled256);
      picture.paletteSite = AddPaletteSite(catalog, paletteOffset, kPaletteSwizzled256);
      picture.rawOffset = pixelOffset;
      SetPixels(catalog, picture, ReadRange(file, pixelOffset, bytes));
    }
    catalog.pictures.push_back(std::move(picture));
  }
}
