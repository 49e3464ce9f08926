// ReadPng on the forms that editors save: every colour type and bit depth, interlaced or not, tRNS
// in each form it takes, written here with libpng from one asymmetric 5 x 3 picture and read back
// to its pixels and colours; and the files it refuses.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "pack/edits/ReadPng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/GameFileBuilder.h"

namespace {

constexpr png_uint_32 kWidth = 5;
constexpr png_uint_32 kHeight = 3;

// The picture, top row first: no row or column mirrors another.
constexpr uint8_t kIndexes[kHeight][kWidth] = {{1, 2, 3, 4, 5}, {0, 0, 1, 1, 1}, {5, 5, 5, 2, 3}};

// Its colours, red, green, blue, alpha: red and blue far apart in every entry, each alpha another.
constexpr uint8_t kColours[6][4] = {{250, 1, 0, 0},      {210, 8, 40, 64},   {170, 15, 80, 128},
                                    {130, 22, 120, 200}, {90, 29, 160, 254}, {50, 36, 200, 255}};

// How a file is stored: its colour type and bit depth, interlacing, and tRNS. Indexed files have
// as many PLTE entries as the bit depth allows, up to 6, and pixel i of the picture index
// kIndexes % that; grey files have the grey kColours[index][0] at 8 and 16 bits, and the index
// itself (mod the levels) at fewer bits.
struct PngForm {
  int colourType;
  int bitDepth;
  bool interlaced;
  bool transparency;  // tRNS: for PLTE the alpha of the first three entries; else the colour of
                      // index 1, whose pixels become transparent
};

uint32_t ColourCountOf(const PngForm& form) {
  return form.colourType == PNG_COLOR_TYPE_PALETTE ? std::min(1u << form.bitDepth, 6u) : 6u;
}

uint32_t IndexAt(const PngForm& form, uint32_t x, uint32_t y) {
  const uint32_t levels = form.bitDepth < 8 ? 1u << form.bitDepth : 256u;
  return kIndexes[y][x] % std::min(ColourCountOf(form), levels);
}

// A grey form's 8-bit grey for an index: at fewer bits, the level scaled to 8 bits.
uint8_t GreyOf(const PngForm& form, uint32_t index) {
  if (form.bitDepth >= 8) return kColours[index][0];
  return static_cast<uint8_t>(index * 255 / ((1u << form.bitDepth) - 1));
}

// The channels of a pixel of the picture as the file stores them, at 8 bits; one sample (an index
// or a low-depth grey level) for the packed forms.
std::vector<uint32_t> SamplesAt(const PngForm& form, uint32_t x, uint32_t y) {
  const uint32_t index = IndexAt(form, x, y);
  const uint8_t* c = kColours[index];
  switch (form.colourType) {
    case PNG_COLOR_TYPE_PALETTE: return {index};
    case PNG_COLOR_TYPE_GRAY: return {form.bitDepth < 8 ? index : GreyOf(form, index)};
    case PNG_COLOR_TYPE_GRAY_ALPHA: return {GreyOf(form, index), c[3]};
    case PNG_COLOR_TYPE_RGB: return {c[0], c[1], c[2]};
    default: return {c[0], c[1], c[2], c[3]};
  }
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// The rows of the picture: one byte a sample below 8 bits (libpng packs them), 16-bit samples as
// v x 257, high byte first, unless sampleOf changes a sample.
Bytes RowsOf(const PngForm& form) {
  Bytes rows;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      for (const uint32_t sample : SamplesAt(form, x, y)) {
        rows.push_back(static_cast<uint8_t>(sample));
        if (form.bitDepth == 16) rows.push_back(static_cast<uint8_t>(sample));
      }
    }
  }
  return rows;
}

// The PNG of rows (as RowsOf gives them) in form, with plteEntries PLTE entries for an indexed one.
Bytes EncodePng(const PngForm& form, Bytes rows, uint32_t plteEntries) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test file";
    return {};
  }
  png_set_write_fn(png, &file, AppendToBytes, nullptr);
  // The writer writes indexes past PLTE too, for the reader to refuse them.
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, kWidth, kHeight, form.bitDepth, form.colourType,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color plte[6];
  png_byte alphas[3];
  png_color_16 transparent{};
  if (form.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t i = 0; i < 6; ++i) plte[i] = {kColours[i][0], kColours[i][1], kColours[i][2]};
    png_set_PLTE(png, info, plte, static_cast<int>(plteEntries));
    for (uint32_t i = 0; i < 3; ++i) alphas[i] = kColours[i][3];
    if (form.transparency) png_set_tRNS(png, info, alphas, 3, nullptr);
  } else if (form.transparency) {
    // The colour of index 1, at the file's bit depth.
    const uint16_t scale = form.bitDepth == 16 ? 257 : 1;
    const uint16_t grey = form.bitDepth < 8 ? uint16_t{1} : uint16_t(GreyOf(form, 1) * scale);
    transparent = {0, uint16_t(kColours[1][0] * scale), uint16_t(kColours[1][1] * scale),
                   uint16_t(kColours[1][2] * scale), grey};
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  png_write_info(png, info);
  if (form.bitDepth < 8) png_set_packing(png);
  const int passes = png_set_interlace_handling(png);
  const std::size_t rowBytes = rows.size() / kHeight;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 row = 0; row < kHeight; ++row) png_write_row(png, &rows[rowBytes * row]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

Bytes EncodePng(const PngForm& form) { return EncodePng(form, RowsOf(form), ColourCountOf(form)); }

// What ReadPng gives for a truecolour form: blue, green, red, alpha, with alpha 255 where the file
// has none and 0 for the colour that tRNS names.
Bytes TruecolourOf(const PngForm& form) {
  const bool grey = (form.colourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool alpha = (form.colourType & PNG_COLOR_MASK_ALPHA) != 0;
  Bytes bgra;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t index = IndexAt(form, x, y);
      const uint8_t* c = kColours[index];
      const uint8_t g = GreyOf(form, index);
      uint8_t a = alpha ? c[3] : uint8_t{255};
      if (form.transparency && index == 1) a = 0;
      if (grey) {
        bgra.insert(bgra.end(), {g, g, g, a});
      } else {
        bgra.insert(bgra.end(), {c[2], c[1], c[0], a});
      }
    }
  }
  return bgra;
}

TEST(ReadPng, ReadsEveryColourTypeAndBitDepthToTheSamePixelsAndColours) {
  const PngForm forms[] = {
      {PNG_COLOR_TYPE_PALETTE, 1, false, false},    {PNG_COLOR_TYPE_PALETTE, 2, false, true},
      {PNG_COLOR_TYPE_PALETTE, 4, false, false},    {PNG_COLOR_TYPE_PALETTE, 4, true, true},
      {PNG_COLOR_TYPE_PALETTE, 8, false, true},     {PNG_COLOR_TYPE_PALETTE, 8, true, false},
      {PNG_COLOR_TYPE_GRAY, 1, false, false},       {PNG_COLOR_TYPE_GRAY, 2, false, true},
      {PNG_COLOR_TYPE_GRAY, 4, true, false},        {PNG_COLOR_TYPE_GRAY, 4, false, true},
      {PNG_COLOR_TYPE_GRAY, 8, false, false},       {PNG_COLOR_TYPE_GRAY, 8, true, true},
      {PNG_COLOR_TYPE_GRAY, 16, false, false},      {PNG_COLOR_TYPE_GRAY, 16, false, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
      {PNG_COLOR_TYPE_RGB, 8, false, false},        {PNG_COLOR_TYPE_RGB, 8, true, true},
      {PNG_COLOR_TYPE_RGB, 16, true, false},        {PNG_COLOR_TYPE_RGB, 16, false, true},
      {PNG_COLOR_TYPE_RGBA, 8, false, false},       {PNG_COLOR_TYPE_RGBA, 8, true, false},
      {PNG_COLOR_TYPE_RGBA, 16, false, false},
  };
  for (const PngForm& form : forms) {
    SCOPED_TRACE(testing::Message()
                 << "colour type " << form.colourType << ", " << form.bitDepth
                 << " bits, interlaced " << form.interlaced << ", tRNS " << form.transparency);
    const EditedPictureFile read = ReadPng(EncodePng(form));
    ASSERT_EQ(read.problem, ReadProblem{});
    const EditedPicture& picture = read.picture;
    EXPECT_EQ(picture.width, static_cast<int32_t>(kWidth));
    EXPECT_EQ(picture.height, static_cast<int32_t>(kHeight));
    if (form.colourType != PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(picture.form, EditedForm::Truecolour);
      EXPECT_EQ(picture.alphaGiven,
                (form.colourType & PNG_COLOR_MASK_ALPHA) != 0 || form.transparency);
      EXPECT_EQ(picture.truecolour, TruecolourOf(form));
      continue;
    }
    EXPECT_EQ(picture.form, EditedForm::Indexed);
    EXPECT_TRUE(picture.alphaGiven);
    Bytes indexes;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) indexes.push_back(uint8_t(IndexAt(form, x, y)));
    }
    EXPECT_EQ(picture.indexes, indexes);
    // Every PLTE entry, with the alpha of tRNS for the entries that it covers and 255 for the rest.
    ASSERT_EQ(picture.colours.size(), ColourCountOf(form));
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
      const PaletteEntry& got = picture.colours[i];
      const uint8_t* want = kColours[i];
      const uint8_t alpha = form.transparency && i < 3 ? want[3] : uint8_t{255};
      EXPECT_TRUE(got.red == want[0] && got.green == want[1] && got.blue == want[2] &&
                  got.alpha == alpha)
          << "entry " << i;
    }
  }
}

TEST(ReadPng, AnIndexPastPlteIsRefusedNamingItsPixel) {
  // Four PLTE entries for the indexes up to 5 of the picture: its pixel (3, 0) is the first past.
  const PngForm form{PNG_COLOR_TYPE_PALETTE, 8, false, false};
  const EditedPictureFile read = ReadPng(EncodePng(form, RowsOf(form), 4));
  EXPECT_EQ(read.problem, (ReadProblem{.code = ReadProblemCode::PngIndexOutsidePalette,
                                       .index = 4,
                                       .tableSize = 4,
                                       .x = 3,
                                       .y = 0}));
}

TEST(ReadPng, A16BitSampleBetweenThe8BitStepsIsRefusedNamingItsPixel) {
  const PngForm form{PNG_COLOR_TYPE_RGBA, 16, false, false};
  Bytes rows = RowsOf(form);
  rows[8 * (kWidth * 1 + 2) + 2 * 1 + 1] ^= 1;  // the green of pixel (2, 1)
  const EditedPictureFile read = ReadPng(EncodePng(form, rows, 0));
  EXPECT_EQ(read.problem, (ReadProblem{.code = ReadProblemCode::PngBetweenSteps, .x = 2, .y = 1}));
}

TEST(ReadPng, APictureLargerThanAnyOfTheGameIsRefusedWithItsSize) {
  // The header of a file of 1024 x 567 pixels, 3 more than the largest picture has, and its first
  // row: it is refused on its size before a row is allocated.
  const PngForm form{PNG_COLOR_TYPE_PALETTE, 8, false, false};
  Bytes file = EncodePng(form);
  const uint8_t size[8] = {0, 0, 4, 0, 0, 0, 2, 0x37};
  std::copy(size, size + 8, file.begin() + 16);
  const uLong crc = crc32(0, file.data() + 12, 17);
  for (int b = 0; b < 4; ++b) file[29 + b] = static_cast<uint8_t>(crc >> (24 - 8 * b));
  EXPECT_EQ(ReadPng(file).problem,
            (ReadProblem{.code = ReadProblemCode::TooLarge, .width = 1024, .height = 567}));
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
  for (const bool interlaced : {false, true}) {
    const PngForm form{PNG_COLOR_TYPE_RGBA, 8, interlaced, false};
    const Bytes whole = EncodePng(form);
    // The same header, and a compressed stream that holds the first row (pass) only.
    Bytes cut(whole.begin(), whole.begin() + 33);
    const Bytes firstRow(1 + kWidth * 4, 0);
    Bytes compressed(compressBound(firstRow.size()));
    uLongf size = compressed.size();
    ASSERT_EQ(compress(compressed.data(), &size, firstRow.data(), firstRow.size()), Z_OK);
    compressed.resize(size);
    AppendChunk(cut, "IDAT", compressed);
    AppendChunk(cut, "IEND", {});
    const EditedPictureFile read = ReadPng(cut);
    EXPECT_EQ(read.problem.code, ReadProblemCode::PngEndsEarly) << "interlaced " << interlaced;
  }
}

}  // namespace
