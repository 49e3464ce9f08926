/*
 * Checks the PNG files that EmitImage writes by decoding them again with libpng. The fixture
 * selects PNG output and fills the palette; Emit sets the picture size, calls EmitImage and passes
 * the stored file to Read, which returns the header, palette, alphas and packed rows as a ReadPng.
 * A test asserts ok before it looks at the rest, because a file that cannot be decoded comes back
 * as an empty ReadPng. The last test calls EmitImage directly, since a picture without pixels
 * leaves no file to decode.
 */
#include "output/WritePng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/ConverterState.h"
#include "output/EmitImage.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

// What libpng's own reader finds in a PNG file, without transformations: packed rows as stored.
struct ReadPng {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;  // empty without tRNS
  std::vector<Bytes> rows;
};

struct MemorySource {
  const Bytes* bytes;
  std::size_t at;
};

// libpng expects exactly count bytes from this callback. A short file must therefore end in
// png_error, which does not return but jumps back to the setjmp in Read.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (source->at + count > source->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, source->bytes->data() + source->at, count);
  source->at += count;
}

ReadPng Read(const Bytes& file) {
  ReadPng result;
  MemorySource source{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors raised by libpng in the calls below land here. The answer is a new ReadPng with ok
  // false, not the half-filled result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadPng{};
  }
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  int interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(png, info, &result.width, &result.height, &result.bitDepth, &result.colourType,
               &interlace, &compression, &filter);
  png_colorp colours = nullptr;
  int colourCount = 0;
  // The colours and alphas belong to info, so they are copied out before the read structures are
  // destroyed.
  if (png_get_PLTE(png, info, &colours, &colourCount))
    result.palette.assign(colours, colours + colourCount);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr))
    result.alphas.assign(alphas, alphas + alphaCount);
  // The row size comes from libpng and follows the stored depth: four pixels of 4 bits take 2
  // bytes, not 4.
  result.rows.assign(result.height, Bytes(png_get_rowbytes(png, info)));
  for (Bytes& row : result.rows) png_read_row(png, row.data(), nullptr);
  // Reading on to the end chunk makes a file that is cut off after its last row fail too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}

class WritePngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestHost();
    converterState.outputFormat = OutputPng;
    for (int i = 0; i < 256; ++i) {
      // Blue rises while red falls, so exchanged channels show: entry 1 has blue 1 and red 254.
      converterState.palette.entries[i] = {static_cast<uint8_t>(i), 0x22,
                                           static_cast<uint8_t>(255 - i), 255};
    }
  }
  // The index is fixed at 1, hence the name PR_001.png. If nothing was written, the lookup yields
  // an empty file and Read returns ok false.
  ReadPng Emit(Bytes pixels, int32_t width, int32_t height, int32_t colours) {
    converterState.imageWidth = width;
    converterState.imageHeight = height;
    EXPECT_EQ(EmitImage(pixels.data(), "PR_", 1, colours), 0);
    return Read(testHost.files["PR_001.png"]);
  }
};

TEST_F(WritePngTest, OpaquePicturesAreIndexedWithoutTransparency) {
  const ReadPng png = Emit({1, 2, 3, 4, 5, 6}, 3, 2, 256);  // odd width: no row padding in PNG
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[1].red, 254);  // red, green, blue: not the palette's blue-first order
  EXPECT_EQ(png.palette[1].blue, 1);
  EXPECT_TRUE(png.alphas.empty());
  EXPECT_EQ(png.rows, (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));  // top row first
}

TEST_F(WritePngTest, TranslucentPicturesKeepTheirIndexesAndExactAlpha) {
  converterState.palette.entries[2].alpha = 0;
  converterState.palette.entries[3].alpha = 0x80;
  converterState.palette.entries[4].alpha = 254;  // opaque in BMP, but kept exactly in PNG
  const ReadPng png = Emit({2, 3, 4, 5}, 2, 2, 256);
  ASSERT_TRUE(png.ok);
  // The transparency chunk holds one alpha for each of the 256 palette entries, including the
  // opaque ones.
  ASSERT_EQ(png.alphas.size(), 256u);
  EXPECT_EQ((Bytes{png.alphas[2], png.alphas[3], png.alphas[4], png.alphas[5]}),
            (Bytes{0, 0x80, 254, 255}));
  EXPECT_EQ(png.rows, (std::vector<Bytes>{{2, 3}, {4, 5}}));
}

TEST_F(WritePngTest, SixteenColourPicturesAreFourBitWithTheLeftPixelFirst) {
  converterState.palette.entries[20].alpha = 0;                  // outside the sixteen: not written
  const ReadPng png = Emit({0x21, 0x43, 0x65, 0x87}, 4, 2, 16);  // left pixel in the low nibble
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.bitDepth, 4);
  EXPECT_EQ(png.palette.size(), 16u);
  EXPECT_TRUE(png.alphas.empty());
  // PNG keeps the left pixel in the high nibble, so the two halves of each byte change places:
  // 0x21, pixels 1 then 2, is stored as 0x12.
  EXPECT_EQ(png.rows, (std::vector<Bytes>{{0x12, 0x34}, {0x56, 0x78}}));
}

// A picture of no pixels has no PNG form: nothing is written, and it is neither a skip nor a
// failure.
TEST_F(WritePngTest, PicturesWithoutPixelsWriteNothingAndFailNothing) {
  for (const auto& [width, height] : {std::pair{512, 0}, std::pair{0, 3}}) {
    // Each size starts from a fresh host, so that the single shown picture expected below is its
    // own; the format has to be selected again afterwards.
    ResetTestHost();
    converterState.outputFormat = OutputPng;
    converterState.imageWidth = width;
    converterState.imageHeight = height;
    Bytes pixels(4);
    EXPECT_EQ(EmitImage(pixels.data(), "PR_", 7, 256), 0) << width << " x " << height;
    // The picture is still shown, although no file comes of it.
    EXPECT_EQ(testHost.shown.size(), 1u);
    EXPECT_TRUE(testHost.skipped.empty());
    EXPECT_TRUE(testHost.failedOutputs.empty());
    EXPECT_TRUE(testHost.files.empty());
  }
}

}  // namespace
