#include "pack/ReadPng.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

// The game's largest picture has 0x8D800 pixels; a PNG larger than that is no picture of it, and
// is refused before its rows are allocated.
constexpr png_uint_32 kLargestPixelCount = kPixelBufferSize;
// Ancillary chunks are not used: at most this many are kept, none larger than this.
constexpr png_uint_32 kAncillaryChunksKept = 64;
constexpr png_alloc_size_t kLargestChunk = 1u << 20;

struct PngReading {
  std::string problem;  // set when libpng gives up, or the file is refused
  EditedPicture* picture = nullptr;
  std::vector<png_bytep> rows;
  std::vector<uint8_t> wideSamples;  // a 16-bit file's rows: blue, green, red, alpha, high first
  bool ended = false;                // libpng reached IEND with every row read
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
  if (reading->problem.empty()) {
    reading->problem = std::string("it is not a readable PNG file: ") + message;
  }
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Colour type 3: the PLTE colours with the alpha of tRNS, and one byte per index.
void TakePalette(png_structp png, png_infop info, EditedPicture& picture) {
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  }
  picture.form = EditedForm::Indexed;
  picture.colours.resize(static_cast<std::size_t>(colourCount));
  for (int i = 0; i < colourCount; ++i) {
    const png_byte alpha = i < alphaCount ? alphas[i] : png_byte{255};
    picture.colours[static_cast<std::size_t>(i)] =
        PaletteEntry{colours[i].blue, colours[i].green, colours[i].red, alpha};
  }
  png_set_packing(png);
}

// The other colour types: libpng turns every pixel into blue, green, red and alpha, of 8 or 16
// bits a sample, grey becoming three equal channels and tRNS an alpha channel; a file without
// alpha gets an opaque one.
void TakeTruecolour(png_structp png, png_infop info, EditedPicture& picture) {
  const png_byte type = png_get_color_type(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  picture.form = EditedForm::Truecolour;
  picture.alphaGiven = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  if ((type & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (transparency) png_set_tRNS_to_alpha(png);
  if (!picture.alphaGiven) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
}

// Called by libpng once it has read the header chunks: chooses the transformations and allocates
// the rows, once the size has been found to be that of a picture of the game.
void OnPngInfo(png_structp png, png_infop info) {
  auto* reading = static_cast<PngReading*>(png_get_progressive_ptr(png));
  EditedPicture& picture = *reading->picture;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (uint64_t{width} * height > kLargestPixelCount) {
    reading->problem = "it is " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, more than any picture of the game has";
    png_error(png, "too large");
  }
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    TakePalette(png, info, picture);
  } else {
    TakeTruecolour(png, info, picture);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const bool indexed = picture.form == EditedForm::Indexed;
  const bool wide = !indexed && png_get_bit_depth(png, info) == 16;
  const std::size_t pixelBytes = indexed ? 1 : wide ? 8 : 4;
  const std::size_t rowBytes = pixelBytes * width;
  if (png_get_rowbytes(png, info) != rowBytes) {
    reading->problem = "its pixels are of a form that cannot be read";
    png_error(png, "unexpected row size");
  }
  picture.width = static_cast<int32_t>(width);
  picture.height = static_cast<int32_t>(height);
  std::vector<uint8_t>& samples = indexed ? picture.indexes
                                  : wide  ? reading->wideSamples
                                          : picture.truecolour;
  samples.resize(rowBytes * height);
  reading->rows.resize(height);
  for (png_uint_32 row = 0; row < height; ++row) reading->rows[row] = &samples[rowBytes * row];
}

// Called by libpng for each row of each pass; an interlaced pass fills in the pixels it holds.
void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 row, int) {
  auto* reading = static_cast<PngReading*>(png_get_progressive_ptr(png));
  png_progressive_combine_row(png, reading->rows[row], newRow);
}

// Called by libpng at IEND. A compressed stream that ends before the last row is only a warning
// to the progressive reader, so the rows are known complete when libpng has gone past the last
// row (of the last pass, interlaced).
void OnPngEnd(png_structp png, png_infop info) {
  auto* reading = static_cast<PngReading*>(png_get_progressive_ptr(png));
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  reading->ended = interlaced ? png_get_current_pass_number(png) >= 7
                              : png_get_current_row_number(png) >= png_get_image_height(png, info);
}

// Decodes the file through libpng into reading->picture. The file is given to libpng's
// progressive reader whole: unlike the sequential one, it stops inflating once the last row is
// complete, so compressed data after the rows, which a hostile file makes gigabytes of, cost
// nothing. libpng reports errors by longjmp, so this function keeps its state in *reading and
// changes no local after setjmp. Returns false when the file was refused, with the reason in
// reading->problem.
bool DecodePng(std::span<const uint8_t> bytes, PngReading* reading) {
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
  png_set_progressive_read_fn(png, reading, OnPngInfo, OnPngRow, OnPngEnd);
  png_set_user_limits(png, kLargestPixelCount, kLargestPixelCount);
  png_set_chunk_cache_max(png, kAncillaryChunksKept);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_process_data(png, info, const_cast<png_bytep>(bytes.data()), bytes.size());
  if (!reading->ended) png_error(png, "the file ends before its last row");
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// A 16-bit sample holds an 8-bit value v exactly as v x 257: its two bytes are the same.
std::string NarrowWideSamples(const std::vector<uint8_t>& wide, EditedPicture& picture) {
  picture.truecolour.resize(wide.size() / 2);
  for (std::size_t i = 0; i < picture.truecolour.size(); ++i) {
    if (wide[2 * i] != wide[2 * i + 1]) {
      const std::size_t pixel = i / 4;
      const auto width = static_cast<std::size_t>(picture.width);
      return "it is a 16-bit PNG, and its pixel (" + std::to_string(pixel % width) + ", " +
             std::to_string(pixel / width) +
             ") has a colour between the 256 steps of 8 bits, which no colour of the game has: "
             "save it with 8 bits a channel";
    }
    picture.truecolour[i] = wide[2 * i];
  }
  return {};
}

}  // namespace

bool PngReadable() { return true; }

EditedPictureFile ReadPng(std::span<const uint8_t> bytes) {
  EditedPictureFile read;
  PngReading reading;
  reading.picture = &read.picture;
  if (!DecodePng(bytes, &reading)) return {reading.problem, {}};
  if (!reading.wideSamples.empty()) {
    std::string problem = NarrowWideSamples(reading.wideSamples, read.picture);
    if (!problem.empty()) return {std::move(problem), {}};
  }
  if (read.picture.form == EditedForm::Truecolour) return read;
  for (const uint8_t index : read.picture.indexes) {
    if (index >= read.picture.colours.size()) {
      return {
          "it uses colour " + std::to_string(index) + ", which its palette (PLTE) does not have",
          {}};
    }
  }
  return read;
}
