#include "output/WritePng.h"

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputFile.h"
#include "png/EncodePng.h"

namespace {

void PutPngBytes(void*, const uint8_t* bytes, std::size_t count) { OutputFilePut(bytes, count); }

// The picture's PLTE and tRNS: its first colorCount palette entries.
struct PngPalette {
  PngColour colours[256];
  bool anyAlpha;  // an entry below 255: tRNS is written
};

PngPalette MakePngPalette(int32_t colorCount) {
  PngPalette p{};
  for (int32_t i = 0; i < colorCount; ++i) {
    const PaletteEntry& entry = converterState.palette.entries[i];
    p.colours[i] = PngColour{entry.red, entry.green, entry.blue, entry.alpha};
    p.anyAlpha = p.anyAlpha || entry.alpha < 255;
  }
  return p;
}

// Encodes the picture into the open output file. Returns false when libpng failed.
bool EncodeIndexedPng(const uint8_t* pixels, int32_t colorCount) {
  const PngPalette palette = MakePngPalette(colorCount);
  const bool sixteen = colorCount == 16;
  PngPicture picture;
  picture.width = static_cast<uint32_t>(converterState.imageWidth);
  picture.height = static_cast<uint32_t>(converterState.imageHeight);
  picture.colourType = PngColourType::Palette;
  picture.bitDepth = sixteen ? 4 : 8;
  picture.palette = palette.colours;
  picture.paletteCount = colorCount;
  picture.writeAlpha = palette.anyAlpha;
  picture.rows = pixels;
  picture.rowStride = sixteen ? picture.width / 2 : picture.width;
  return EncodePng(picture, PutPngBytes, nullptr);
}

}  // namespace

int WritePng(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  char path[kOutputPathSize];
  if (!OutputPathOf(prefix, index, PictureFileForm::Png, path)) return -1;
  return WritePngTo(path, pixels, colorCount);
}

int WritePngTo(const char* path, const uint8_t* pixels, int32_t colorCount) {
  if (!HasPngForm(converterState.imageWidth, converterState.imageHeight)) return 0;
  if (OutputFileBegin(path) != 0) return -1;
  if (HostCancelled()) return OutputFileEnd(false);
  // A failure of libpng itself (it ran out of memory) counts as a file that could not be written.
  if (!EncodeIndexedPng(pixels, colorCount)) OutputFileMarkFailed();
  if (HostCancelled()) return OutputFileEnd(false);
  return OutputFileEnd(true);
}
