#include "png/DecodePng.h"

#include <png.h>

#include <csetjmp>

#include "png/CheckPngChunks.h"

namespace {

// Ancillary chunks are not used: at most this many are kept, none larger than this.
constexpr png_uint_32 kAncillaryChunksKept = 64;
constexpr png_alloc_size_t kLargestChunk = 1u << 20;

struct PngReading {
  DecodedPng* decoded = nullptr;
  png_uint_32 largestPixelCount = 0;
  std::vector<png_bytep> rows;
  bool ended = false;  // libpng reached IEND with every row read
};

// Sets the fault unless an earlier one says more, with libpng's words where libpng refused the
// file, and gives up through libpng's longjmp.
[[noreturn]] void Fail(png_structp png, PngReading& reading, PngDecodeFault fault,
                       const char* message = "") {
  if (reading.decoded->fault == PngDecodeFault::None) {
    reading.decoded->fault = fault;
    reading.decoded->message = message;
  }
  png_longjmp(png, 1);
}

void OnPngError(png_structp png, png_const_charp message) {
  Fail(png, *static_cast<PngReading*>(png_get_error_ptr(png)), PngDecodeFault::Unreadable, message);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Colour type 3: the PLTE colours with the alpha of tRNS, and one byte per index.
void TakePalette(png_structp png, png_infop info, DecodedPng& decoded) {
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  }
  decoded.indexed = true;
  decoded.palette.resize(static_cast<std::size_t>(colourCount));
  for (int i = 0; i < colourCount; ++i) {
    const png_byte alpha = i < alphaCount ? alphas[i] : png_byte{255};
    decoded.palette[static_cast<std::size_t>(i)] =
        PngColour{colours[i].red, colours[i].green, colours[i].blue, alpha};
  }
  png_set_packing(png);
}

// The other colour types: libpng turns every pixel into blue, green, red and alpha, of 8 or 16
// bits a sample, grey becoming three equal channels and tRNS an alpha channel; a file without
// alpha gets an opaque one.
void TakeTruecolour(png_structp png, png_infop info, DecodedPng& decoded) {
  const png_byte type = png_get_color_type(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  decoded.alphaGiven = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  if ((type & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (transparency) png_set_tRNS_to_alpha(png);
  if (!decoded.alphaGiven) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
}

// Called by libpng once it has read the header chunks: chooses the transformations and allocates
// the rows, once the size has been found within the limit.
void OnPngInfo(png_structp png, png_infop info) {
  auto& reading = *static_cast<PngReading*>(png_get_progressive_ptr(png));
  DecodedPng& decoded = *reading.decoded;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  decoded.width = width;
  decoded.height = height;
  if (uint64_t{width} * height > reading.largestPixelCount) {
    Fail(png, reading, PngDecodeFault::TooLarge);
  }
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    TakePalette(png, info, decoded);
  } else {
    TakeTruecolour(png, info, decoded);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  decoded.sampleBits = !decoded.indexed && png_get_bit_depth(png, info) == 16 ? 16 : 8;
  const std::size_t pixelBytes = decoded.indexed ? 1 : decoded.sampleBits / 2;
  const std::size_t rowBytes = pixelBytes * width;
  if (png_get_rowbytes(png, info) != rowBytes) {
    Fail(png, reading, PngDecodeFault::RowForm);
  }
  decoded.samples.resize(rowBytes * height);
  reading.rows.resize(height);
  for (png_uint_32 row = 0; row < height; ++row) {
    reading.rows[row] = &decoded.samples[rowBytes * row];
  }
}

// Called by libpng for each row of each pass; an interlaced pass fills in the pixels it holds.
void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 row, int) {
  auto& reading = *static_cast<PngReading*>(png_get_progressive_ptr(png));
  png_progressive_combine_row(png, reading.rows[row], newRow);
}

// Called by libpng at IEND. A compressed stream that ends before the last row is only a warning
// to the progressive reader, so the rows are known complete when libpng has gone past the last
// row (of the last pass, interlaced).
void OnPngEnd(png_structp png, png_infop info) {
  auto& reading = *static_cast<PngReading*>(png_get_progressive_ptr(png));
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  reading.ended = interlaced ? png_get_current_pass_number(png) >= 7
                             : png_get_current_row_number(png) >= png_get_image_height(png, info);
}

// Decodes the file through libpng into reading->decoded. The file is given to libpng's
// progressive reader whole: unlike the sequential one, it stops inflating once the last row is
// complete, so compressed data after the rows, which a hostile file makes gigabytes of, cost
// nothing. libpng reports errors by longjmp, so this function keeps its state in *reading and
// changes no local after setjmp. Returns false when the file was refused, with the fault set.
bool Decode(std::span<const uint8_t> file, PngReading* reading) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, OnPngError, OnPngWarning);
  if (png == nullptr) {
    reading->decoded->fault = PngDecodeFault::OutOfMemory;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (reading->decoded->fault == PngDecodeFault::None) {
      reading->decoded->fault = PngDecodeFault::OutOfMemory;
    }
    return false;
  }
  png_set_progressive_read_fn(png, reading, OnPngInfo, OnPngRow, OnPngEnd);
  png_set_user_limits(png, reading->largestPixelCount, reading->largestPixelCount);
  png_set_chunk_cache_max(png, kAncillaryChunksKept);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_process_data(png, info, const_cast<png_bytep>(file.data()), file.size());
  if (!reading->ended) Fail(png, *reading, PngDecodeFault::EndsEarly);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

DecodedPng DecodePng(std::span<const uint8_t> file, uint32_t largestPixelCount) {
  DecodedPng decoded;
  const PngChunkCheck check = CheckPngChunks(file);
  switch (check.fault) {
    case PngChunkFault::None: break;
    case PngChunkFault::NotPng: decoded.fault = PngDecodeFault::NotPng; return decoded;
    case PngChunkFault::HeaderInvalid:
      decoded.fault = PngDecodeFault::HeaderInvalid;
      return decoded;
    case PngChunkFault::ChunkCrc:
      decoded.fault = PngDecodeFault::ChunkCrc;
      decoded.chunk = check.chunk;
      return decoded;
  }
  PngReading reading;
  reading.decoded = &decoded;
  reading.largestPixelCount = largestPixelCount;
  if (Decode(file, &reading)) return decoded;
  // A refused file keeps the fault and the size it was found to have, and no pixels.
  DecodedPng refused;
  refused.fault = decoded.fault;
  refused.message = std::move(decoded.message);
  refused.width = decoded.width;
  refused.height = decoded.height;
  return refused;
}
