// ReadPng on the truecolour forms that editors save: RGB, RGBA, grey, with tRNS, 16-bit and
// interlaced, written here with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "pack/edits/ReadPng.h"
#include "png/PngAvailable.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/GameFileBuilder.h"

namespace {

struct PngLayout {
  int colourType;
  int bitDepth;
  bool interlaced;
  const png_color_16* transparent;  // a tRNS colour, or nullptr
};

void AppendToBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// A PNG of width x height pixels whose rows are samples, as the PNG stores them.
Bytes EncodePng(png_uint_32 width, png_uint_32 height, const PngLayout& layout, Bytes& samples) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test file";
    return {};
  }
  png_set_write_fn(png, &file, AppendToBytes, nullptr);
  png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.transparent != nullptr) {
    png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(layout.transparent));
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows(height);
  const std::size_t rowBytes = samples.size() / height;
  for (png_uint_32 row = 0; row < height; ++row) rows[row] = &samples[rowBytes * row];
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// Three pixels a row, two rows, red, green, blue, alpha; the first row grey, for the grey forms.
constexpr uint8_t kPixels[6][4] = {{10, 10, 10, 255}, {200, 200, 200, 128}, {0, 0, 0, 0},
                                   {250, 20, 30, 1},  {7, 8, 9, 255},       {90, 60, 30, 254}};

// The samples of kPixels (red, green, blue, alpha as the layout has them; grey is red), 16-bit
// ones as v x 257, high byte first.
Bytes SamplesOf(const PngLayout& layout, int pixels) {
  const bool grey = (layout.colourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool alpha = (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0;
  Bytes samples;
  for (int p = 0; p < pixels; ++p) {
    std::vector<uint8_t> values;
    if (grey) {
      values.push_back(kPixels[p][0]);
    } else {
      values.assign(kPixels[p], kPixels[p] + 3);
    }
    if (alpha) values.push_back(kPixels[p][3]);
    for (const uint8_t v : values) {
      samples.push_back(v);
      if (layout.bitDepth == 16) samples.push_back(v);
    }
  }
  return samples;
}

// What ReadPng gives for kPixels: blue, green, red, alpha, with alpha 255 where the file has none.
Bytes TruecolourOf(bool withAlpha, int pixels) {
  Bytes bgra;
  for (int p = 0; p < pixels; ++p) {
    bgra.insert(bgra.end(), {kPixels[p][2], kPixels[p][1], kPixels[p][0],
                             withAlpha ? kPixels[p][3] : uint8_t{255}});
  }
  return bgra;
}

TEST(ReadPng, ReadsTruecolourFormsAsBlueGreenRedAlpha) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  struct Case {
    const char* what;
    PngLayout layout;
    int rows;  // 1 for the grey forms: only the first row is grey
    bool alphaGiven;
  };
  const Case cases[] = {
      {"RGB", {PNG_COLOR_TYPE_RGB, 8, false, nullptr}, 2, false},
      {"RGBA", {PNG_COLOR_TYPE_RGBA, 8, false, nullptr}, 2, true},
      {"RGBA interlaced", {PNG_COLOR_TYPE_RGBA, 8, true, nullptr}, 2, true},
      {"RGBA, 16 bits a sample", {PNG_COLOR_TYPE_RGBA, 16, false, nullptr}, 2, true},
      {"RGB, 16 bits a sample, interlaced", {PNG_COLOR_TYPE_RGB, 16, true, nullptr}, 2, false},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8, false, nullptr}, 1, false},
      {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, nullptr}, 1, true},
  };
  for (const Case& c : cases) {
    Bytes samples = SamplesOf(c.layout, 3 * c.rows);
    const EditedPictureFile read =
        ReadPng(EncodePng(3, static_cast<png_uint_32>(c.rows), c.layout, samples));
    ASSERT_EQ(read.problem, ReadProblem{}) << c.what;
    EXPECT_EQ(read.picture.form, EditedForm::Truecolour) << c.what;
    EXPECT_EQ(read.picture.width, 3) << c.what;
    EXPECT_EQ(read.picture.height, c.rows) << c.what;
    EXPECT_EQ(read.picture.alphaGiven, c.alphaGiven) << c.what;
    EXPECT_EQ(read.picture.truecolour, TruecolourOf(c.alphaGiven, 3 * c.rows)) << c.what;
  }
}

TEST(ReadPng, ATransparentColourInTrnsGivesAlpha) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  const png_color_16 transparent{0, 7, 8, 9, 0};  // the fifth pixel's colour
  const PngLayout layout{PNG_COLOR_TYPE_RGB, 8, false, &transparent};
  Bytes samples = SamplesOf(layout, 6);
  const EditedPictureFile read = ReadPng(EncodePng(3, 2, layout, samples));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_TRUE(read.picture.alphaGiven);
  Bytes want = TruecolourOf(false, 6);
  want[4 * 4 + 3] = 0;
  EXPECT_EQ(read.picture.truecolour, want);
}

TEST(ReadPng, A16BitSampleBetweenThe8BitStepsIsRefusedNamingItsPixel) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  const PngLayout layout{PNG_COLOR_TYPE_RGBA, 16, false, nullptr};
  Bytes samples = SamplesOf(layout, 6);
  samples[8 * 4 + 2 * 1 + 1] ^= 1;  // the green of pixel (1, 1)
  const EditedPictureFile read = ReadPng(EncodePng(3, 2, layout, samples));
  EXPECT_EQ(read.problem, (ReadProblem{.code = ReadProblemCode::PngBetweenSteps, .x = 1, .y = 1}));
}

void AppendBe32(Bytes& file, uLong value) {
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(Bytes& file, const char* type, const Bytes& data) {
  AppendBe32(file, data.size());
  const std::size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  AppendBe32(file, crc32(0, file.data() + start, static_cast<uInt>(file.size() - start)));
}

TEST(ReadPng, AStreamThatEndsBeforeTheLastRowIsRefused) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  for (const bool interlaced : {false, true}) {
    const PngLayout layout{PNG_COLOR_TYPE_RGBA, 8, interlaced, nullptr};
    Bytes samples = SamplesOf(layout, 6);
    const Bytes whole = EncodePng(3, 2, layout, samples);
    // The same header, and a compressed stream that holds the first row (pass) only.
    Bytes cut(whole.begin(), whole.begin() + 33);
    const Bytes firstRow(1 + 3 * 4, 0);
    Bytes compressed(compressBound(firstRow.size()));
    uLongf size = compressed.size();
    ASSERT_EQ(compress(compressed.data(), &size, firstRow.data(), firstRow.size()), Z_OK);
    compressed.resize(size);
    AppendChunk(cut, "IDAT", compressed);
    AppendChunk(cut, "IEND", {});
    const EditedPictureFile read = ReadPng(cut);
    EXPECT_EQ(read.problem.code, ReadProblemCode::PngUnreadable) << "interlaced " << interlaced;
  }
}

}  // namespace
