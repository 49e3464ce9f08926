#include "output/WritePng.h"

#include <png.h>

#include <csetjmp>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputFile.h"
#include "output/OutputName.h"

namespace {

void PutPngBytes(png_structp, png_bytep bytes, png_size_t count) { OutputFilePut(bytes, count); }

void FlushNothing(png_structp) {}

// The PLTE and tRNS contents of a picture: its first colorCount palette entries.
struct PngPalette {
  png_color colours[256];
  png_byte alphas[256];
  int count;
  bool anyAlpha;  // an entry below 255: tRNS is written
};

PngPalette MakePngPalette(int32_t colorCount) {
  PngPalette p{};
  p.count = colorCount;
  for (int32_t i = 0; i < colorCount; ++i) {
    const PaletteEntry& entry = converterState.palette.entries[i];
    p.colours[i] = png_color{entry.red, entry.green, entry.blue};
    p.alphas[i] = entry.alpha;
    p.anyAlpha = p.anyAlpha || entry.alpha < 255;
  }
  return p;
}

// Encodes the picture through libpng into the open output file. libpng reports its errors by
// longjmp, so this function holds no object with a destructor and changes no local after setjmp.
// Returns false when libpng failed.
bool EncodePng(const uint8_t* pixels, const PngPalette& palette) {
  const auto width = static_cast<png_uint_32>(converterState.imageWidth);
  const auto height = static_cast<png_uint_32>(converterState.imageHeight);
  const bool sixteen = palette.count == 16;
  const std::size_t rowBytes = sixteen ? width / 2 : width;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, nullptr, PutPngBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, sixteen ? 4 : 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.colours, palette.count);
  if (palette.anyAlpha) png_set_tRNS(png, info, palette.alphas, palette.count, nullptr);
  png_write_info(png, info);
  for (png_uint_32 row = 0; row < height; ++row) png_write_row(png, pixels + row * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PngAvailable() { return true; }

int WritePng(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  char path[kOutputPathSize];
  if (!BuildOutputPath(prefix, index, ".png", path)) {
    HostPictureSkipped(prefix, index, Fault::OutputPathTooLong);
    return -1;
  }
  if (!HasPngForm(converterState.imageWidth, converterState.imageHeight)) return 0;
  if (OutputFileBegin(path) != 0) return -1;
  if (HostCancelled()) return OutputFileEnd(false);
  // A failure of libpng itself (it ran out of memory) counts as a file that could not be written.
  const PngPalette palette = MakePngPalette(colorCount);
  if (!EncodePng(pixels, palette)) OutputFileMarkFailed();
  if (HostCancelled()) return OutputFileEnd(false);
  return OutputFileEnd(true);
}
