#include "pack/ReadPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// The game's largest picture has 0x8D800 pixels; a PNG far larger than that is no picture of it.
constexpr png_uint_32 kLargestPixelCount = 1u << 24;

struct PngReading {
  std::span<const uint8_t> bytes;
  std::size_t position = 0;
  std::string problem;  // set when libpng gives up, or the file is refused
  EditedPicture* picture = nullptr;
  std::vector<png_bytep> rows;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
  if (reading->bytes.size() - reading->position < count) png_error(png, "the file ends too soon");
  std::memcpy(out, reading->bytes.data() + reading->position, count);
  reading->position += count;
}

void OnPngError(png_structp png, png_const_charp message) {
  auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
  if (reading->problem.empty()) {
    reading->problem = std::string("it is not a readable PNG file: ") + message;
  }
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Decodes the file through libpng into reading->picture. libpng reports errors by longjmp, so this
// function keeps its state in *reading and changes no local after setjmp. Returns false when the
// file was refused, with the reason in reading->problem.
bool DecodePng(PngReading* reading) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, OnPngError, OnPngWarning);
  if (png == nullptr) {
    reading->problem = "there is not enough memory to read it";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, reading, ReadFromMemory);
  png_set_user_limits(png, kLargestPixelCount, kLargestPixelCount);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is passed over unkept. libpng would allocate a
  // text or profile chunk whole, by the length its header gives, before reading it (a length
  // that lies beyond the end of the file only warns), and inflate a compressed one.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  EditedPicture& picture = *reading->picture;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    reading->problem = "it is not an indexed PNG (colour type 3): save it with its palette";
    png_error(png, "not indexed");
  }
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (uint64_t{width} * height > kLargestPixelCount) {
    reading->problem = "it is far larger than any picture of the game";
    png_error(png, "too large");
  }
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  }
  picture.colours.resize(static_cast<std::size_t>(colourCount));
  for (int i = 0; i < colourCount; ++i) {
    const png_byte alpha = i < alphaCount ? alphas[i] : png_byte{255};
    picture.colours[static_cast<std::size_t>(i)] =
        PaletteEntry{colours[i].blue, colours[i].green, colours[i].red, alpha};
  }

  png_set_packing(png);  // one byte per index, whatever the bit depth
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  picture.width = static_cast<int32_t>(width);
  picture.height = static_cast<int32_t>(height);
  picture.indexes.resize(std::size_t{width} * height);
  reading->rows.resize(height);
  for (png_uint_32 row = 0; row < height; ++row) {
    reading->rows[row] = picture.indexes.data() + std::size_t{width} * row;
  }
  png_read_image(png, reading->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool PngReadable() { return true; }

EditedPictureFile ReadPng(std::span<const uint8_t> bytes) {
  EditedPictureFile read;
  PngReading reading;
  reading.bytes = bytes;
  reading.picture = &read.picture;
  read.picture.form = EditedForm::Indexed;
  if (!DecodePng(&reading)) return {reading.problem, {}};
  for (const uint8_t index : read.picture.indexes) {
    if (index >= read.picture.colours.size()) {
      return {
          "it uses colour " + std::to_string(index) + ", which its palette (PLTE) does not have",
          {}};
    }
  }
  return read;
}
