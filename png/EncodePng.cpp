/*
 * Turns the caller's rows into a PNG through libpng, whose output blocks go to the caller's sink
 * as they are written. EncodePng first splits the palette into the separate colour and alpha
 * tables that libpng takes, outside the function that calls setjmp. Encode then sets up the
 * writer, sends header, rows and end in that order, and frees the writer on success and failure
 * alike.
 */
#include "png/EncodePng.h"

#include <png.h>

#include <cassert>
#include <csetjmp>

namespace {

struct SinkOf {
  PngSink sink;
  void* context;
};

// The sink returns nothing, so a failed write cannot stop the encoding from here; the context has
// to remember it.
void PutBytes(png_structp png, png_bytep bytes, png_size_t count) {
  const auto* out = static_cast<const SinkOf*>(png_get_io_ptr(png));
  out->sink(out->context, bytes, count);
}

// Passed because libpng replaces a null flush function with its own, which takes the io pointer
// for a FILE.
void FlushNothing(png_structp) {}

// PLTE and tRNS as libpng takes them.
struct PngTables {
  png_color colours[256];
  png_byte alphas[256];
};

// Encodes through libpng, which reports its errors by longjmp: this function holds no object with
// a destructor and changes no local after setjmp. Returns false when libpng failed.
bool Encode(const PngPicture& picture, const PngTables& tables, SinkOf* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A later libpng error jumps back here, perhaps after bytes have reached the sink; the destroy
  // call accepts a null info.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PutBytes, FlushNothing);
  if (picture.quick) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  const bool indexed = picture.colourType == PngColourType::Palette;
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, tables.colours, picture.paletteCount);
    if (picture.writeAlpha) png_set_tRNS(png, info, tables.alphas, picture.paletteCount, nullptr);
  }
  png_write_info(png, info);
  for (png_uint_32 row = 0; row < picture.height; ++row) {
    png_write_row(png, picture.rows + picture.rowStride * row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const PngPicture& picture, PngSink sink, void* context) {
  assert(picture.paletteCount <= 256);
  PngTables tables{};
  for (int i = 0; i < picture.paletteCount; ++i) {
    const PngColour& entry = picture.palette[i];
    tables.colours[i] = png_color{entry.red, entry.green, entry.blue};
    tables.alphas[i] = entry.alpha;
  }
  SinkOf out{sink, context};
  return Encode(picture, tables, &out);
}
