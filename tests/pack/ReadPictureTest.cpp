// The readers of edited pictures, fed with what the converter itself writes and with what editors
// make of it.
#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "output/WriteBmp.h"
#include "output/WritePng.h"
#include "pack/edits/ReadBmp.h"
#include "pack/edits/ReadEditedPicture.h"
#include "pack/edits/ReadPng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

namespace {

// Sets up converterState for a picture of width x height whose palette entry i is (i, 2i, 3i) with
// an alpha that varies, and returns its indexes (one per pixel).
Bytes SetUpPicture(int32_t width, int32_t height, int32_t colorCount, bool opaque) {
  ResetTestHost();
  converterState.imageWidth = width;
  converterState.imageHeight = height;
  for (int i = 0; i < 256; ++i) {
    const uint8_t alpha =
        opaque ? (i % 2 == 0 ? uint8_t{255} : uint8_t{254}) : static_cast<uint8_t>(2 * i);
    converterState.palette.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i),
                                         static_cast<uint8_t>(3 * i), alpha};
  }
  Bytes indexes(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    indexes[i] = static_cast<uint8_t>((i * 7 + i / static_cast<std::size_t>(width)) %
                                      static_cast<std::size_t>(colorCount));
  }
  return indexes;
}

// Two indexes a byte, the left one in the high nibble, as the 4-bit forms store them.
Bytes PackNibbles(const Bytes& indexes) {
  Bytes packed(indexes.size() / 2);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    packed[i] = static_cast<uint8_t>(indexes[2 * i] << 4 | indexes[2 * i + 1]);
  }
  return packed;
}

void ExpectColoursOfState(const EditedPicture& picture, std::size_t count) {
  ASSERT_EQ(picture.colours.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const PaletteEntry& want = converterState.palette.entries[i];
    const PaletteEntry& got = picture.colours[i];
    EXPECT_TRUE(want.blue == got.blue && want.green == got.green && want.red == got.red &&
                want.alpha == got.alpha)
        << "colour " << i;
  }
}

Bytes WrittenBmp(const Bytes& pixels, int32_t colorCount) {
  EXPECT_EQ(WriteBmp(pixels.data(), "TB_", 0, colorCount), 0);
  return testHost.files.at("TB_000.BMP");
}

TEST(ReadBmp, ReadsThe8BitAnd4BitFormsThatConvertWrites) {
  // Odd widths, so that every row is padded (with copies of the first pixels, not zeros).
  const Bytes eight = SetUpPicture(3, 2, 256, true);
  EditedPictureFile read = ReadBmp(WrittenBmp(eight, 256));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.form, EditedForm::Indexed);
  EXPECT_EQ(read.picture.width, 3);
  EXPECT_EQ(read.picture.height, 2);
  EXPECT_EQ(read.picture.indexes, eight);
  EXPECT_TRUE(read.picture.alphaGiven);
  ExpectColoursOfState(read.picture, 256);

  const Bytes four = SetUpPicture(6, 3, 16, true);
  read = ReadBmp(WrittenBmp(PackNibbles(four), 16));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.indexes, four);
  ExpectColoursOfState(read.picture, 16);
}

TEST(ReadBmp, ReadsThe24BitFormAsColoursWithoutAlphaTopRowFirst) {
  SetUpPicture(5, 2, 256, true);
  const Bytes bgr = CountingPixels(30, 3);
  const EditedPictureFile read = ReadBmp(WrittenBmp(bgr, 0));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.form, EditedForm::Truecolour);
  EXPECT_FALSE(read.picture.alphaGiven);
  Bytes bgra;
  for (std::size_t i = 0; i < bgr.size(); i += 3) {
    bgra.insert(bgra.end(), {bgr[i], bgr[i + 1], bgr[i + 2], 255});
  }
  EXPECT_EQ(read.picture.truecolour, bgra);
}

// A 32-bit BMP of 3 x 2 pixels, bottom row first, with an information header of infoSize bytes;
// with masks (BI_BITFIELDS), the red, green, blue and alpha masks, the last only in headers of 56
// bytes and more.
Bytes ThirtyTwoBitBmp(const Bytes& bgraTopRowFirst, uint32_t infoSize,
                      const std::vector<uint32_t>& masks) {
  const bool bitFields = !masks.empty();
  const uint32_t dataOffset = 14 + infoSize + (bitFields && infoSize == 40 ? 12 : 0);
  Bytes bmp(dataOffset, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(bmp, 10, dataOffset);
  PutLe32(bmp, 14, infoSize);
  PutLe32(bmp, 18, 3);
  PutLe32(bmp, 22, 2);
  PutLe16(bmp, 26, 1);
  PutLe16(bmp, 28, 32);
  PutLe32(bmp, 30, bitFields ? 3 : 0);
  for (std::size_t m = 0; m < masks.size() && 54 + 4 * m < dataOffset; ++m) {
    PutLe32(bmp, 54 + 4 * m, masks[m]);
  }
  bmp.insert(bmp.end(), bgraTopRowFirst.begin() + 12, bgraTopRowFirst.end());
  bmp.insert(bmp.end(), bgraTopRowFirst.begin(), bgraTopRowFirst.begin() + 12);
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  return bmp;
}

TEST(ReadBmp, Reads32BitFilesWithAndWithoutAlpha) {
  const Bytes bgra = {1,  2,  3,  255, 4,  5,  6,  128, 7,  8,  9,  0,
                      10, 11, 12, 255, 13, 14, 15, 254, 16, 17, 18, 255};
  Bytes noAlpha = bgra;
  for (std::size_t i = 3; i < noAlpha.size(); i += 4) noAlpha[i] = 0;
  Bytes opaque = bgra;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const std::vector<uint32_t> standard = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  struct Case {
    const char* what;
    Bytes file;
    const Bytes& want;
    bool alphaGiven;
  };
  const Case cases[] = {
      {"BI_RGB with alpha", ThirtyTwoBitBmp(bgra, 40, {}), bgra, true},
      {"BI_RGB whose fourth bytes are all 0", ThirtyTwoBitBmp(noAlpha, 40, {}), opaque, false},
      {"bit fields after a 40-byte header", ThirtyTwoBitBmp(bgra, 40, standard), bgra, true},
      {"bit fields without alpha, fourth bytes 0", ThirtyTwoBitBmp(noAlpha, 40, standard), opaque,
       false},
      // An alpha mask says that the fourth bytes are alpha, even when they are all 0.
      {"a 124-byte header with an alpha mask", ThirtyTwoBitBmp(noAlpha, 124, standard), noAlpha,
       true},
  };
  for (const Case& c : cases) {
    const EditedPictureFile read = ReadBmp(c.file);
    ASSERT_EQ(read.problem, ReadProblem{}) << c.what;
    EXPECT_EQ(read.picture.form, EditedForm::Truecolour) << c.what;
    EXPECT_EQ(read.picture.width, 3);
    EXPECT_EQ(read.picture.height, 2);
    EXPECT_EQ(read.picture.truecolour, c.want) << c.what;
    EXPECT_EQ(read.picture.alphaGiven, c.alphaGiven) << c.what;
  }
}

TEST(ReadBmp, ReadsWhatEditorsMakeOfTheFile) {
  const Bytes indexes = SetUpPicture(4, 3, 4, true);
  const Bytes written = WrittenBmp(indexes, 256);

  // Rows stored top row first, told by a negative height.
  Bytes topDown = written;
  PutLe32(topDown, 22, static_cast<uint32_t>(-3));
  for (int row = 0; row < 3; ++row) {
    PutBytes(topDown, 1078 + 4 * static_cast<std::size_t>(row),
             Bytes(indexes.begin() + 4 * row, indexes.begin() + 4 * row + 4));
  }
  EXPECT_EQ(ReadBmp(topDown).picture.indexes, indexes);

  // A colour table of four entries only, and no alpha in it.
  Bytes shortTable(written.begin(), written.begin() + 54);
  PutLe32(shortTable, 10, 54 + 16);
  PutLe32(shortTable, 46, 4);
  for (int i = 0; i < 4; ++i)
    PutBytes(shortTable, 54 + 4 * static_cast<std::size_t>(i), {1, 2, 3, 0});
  shortTable.insert(shortTable.end(), written.begin() + 1078, written.end());
  EditedPictureFile read = ReadBmp(shortTable);
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.colours.size(), 4u);
  EXPECT_FALSE(read.picture.alphaGiven);
  EXPECT_EQ(read.picture.indexes, indexes);

  // The 124-byte information header that some editors write.
  Bytes longHeader = written;
  longHeader.insert(longHeader.begin() + 54, 84, 0);
  PutLe32(longHeader, 10, 1078 + 84);
  PutLe32(longHeader, 14, 124);
  read = ReadBmp(longHeader);
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.indexes, indexes);
  ExpectColoursOfState(read.picture, 256);
}

TEST(ReadBmp, RefusesFilesItCannotReadWithAReason) {
  const Bytes indexes = SetUpPicture(4, 3, 4, true);
  const Bytes written = WrittenBmp(indexes, 256);
  struct Case {
    const char* what;
    Bytes file;
    ReadProblem problem;
  };
  Bytes notBmp = written;
  notBmp[0] = 'P';
  Bytes compressed = written;
  PutLe32(compressed, 30, 4);  // BI_JPEG
  Bytes sixteen = written;
  PutLe16(sixteen, 28, 16);
  Bytes huge = written;
  PutLe32(huge, 18, 0x8D800);  // one row holds as many pixels as the largest picture
  Bytes truecolour(24, 0);
  Bytes swapped = ThirtyTwoBitBmp(truecolour, 40, {0xFF, 0xFF00, 0xFF0000});
  Bytes truncated(written.begin(), written.end() - 1);
  Bytes shortHeader = written;
  PutLe32(shortHeader, 14, 20);
  Bytes twoColours = written;
  PutLe32(twoColours, 46, 2);
  // A Windows header with its size word set to 12: its 32-bit width and height read as the core
  // header's four words, planes the low word of the height (3) and bits the high word (0).
  Bytes misreadCore = written;
  PutLe32(misreadCore, 14, 12);
  const Case cases[] = {
      {"not a BMP", notBmp, {.code = ReadProblemCode::NotBmp}},
      {"JPEG compressed",
       compressed,
       {.code = ReadProblemCode::BmpCompressed, .bitCount = 8, .compression = 4}},
      {"16 bits a pixel", sixteen, {.code = ReadProblemCode::BmpBitCount, .bitCount = 16}},
      {"more pixels than any picture",
       huge,
       {.code = ReadProblemCode::TooLarge, .width = 579584, .height = 3}},
      {"bit fields that swap red and blue", swapped, {.code = ReadProblemCode::BmpBitFieldsOrder}},
      {"a pixel row cut short", truncated, {.code = ReadProblemCode::BmpTruncated}},
      {"a header of a size that BMP has not",
       shortHeader,
       {.code = ReadProblemCode::BmpHeaderUnknown, .headerSize = 20}},
      {"a 12-byte header holding another header's fields",
       misreadCore,
       {.code = ReadProblemCode::BmpCoreHeaderMisread, .bitCount = 0}},
      {"indexes past a two-colour table",
       twoColours,
       {.code = ReadProblemCode::BmpIndexOutsideTable, .index = 3, .tableSize = 2, .x = 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBmp(c.file).problem, c.problem) << c.what;
}

TEST(ReadEditedPicture, AnEmptyFileIsSaidToBeEmptyInEitherForm) {
  for (const PictureFileForm form : {PictureFileForm::Bmp, PictureFileForm::Png}) {
    EXPECT_EQ(ReadEditedPicture(form, {}).problem, ReadProblem{.code = ReadProblemCode::EmptyFile});
  }
  // One byte is no longer empty: each reader says what it is not.
  const Bytes one = {'B'};
  EXPECT_EQ(ReadEditedPicture(PictureFileForm::Bmp, one).problem.code, ReadProblemCode::NotBmp);
}

Bytes WrittenPng(const Bytes& pixels, int32_t colorCount) {
  EXPECT_EQ(WritePng(pixels.data(), "TB_", 0, colorCount), 0);
  return testHost.files.at("TB_000.png");
}

TEST(ReadPng, ReadsTheIndexedFormsThatConvertWritesWithTheirAlpha) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  const Bytes eight = SetUpPicture(7, 5, 256, false);
  EditedPictureFile read = ReadPng(WrittenPng(eight, 256));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.indexes, eight);
  ExpectColoursOfState(read.picture, 256);

  const Bytes four = SetUpPicture(8, 3, 16, false);
  read = ReadPng(WrittenPng(PackNibbles(four), 16));
  ASSERT_EQ(read.problem, ReadProblem{});
  EXPECT_EQ(read.picture.width, 8);
  EXPECT_EQ(read.picture.indexes, four);
  ExpectColoursOfState(read.picture, 16);
}

uint32_t Crc32(const uint8_t* bytes, std::size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The offset of the first chunk of type in a PNG file.
std::size_t ChunkAt(const Bytes& png, const char* type) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length =
        static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::equal(type, type + 4, png.begin() + static_cast<long>(at) + 4)) return at;
    at += 12 + length;
  }
  return png.size();
}

// Each damage that files show most, as a problem of its own; what libpng alone finds, in its
// words.
TEST(ReadPng, RefusesADamagedFileWithWhatIsWrong) {
  if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
  const Bytes png = WrittenPng(SetUpPicture(7, 5, 256, true), 256);
  struct Case {
    const char* what;
    Bytes file;
    ReadProblemCode code;
    const char* chunk;
  };
  std::vector<Case> cases;
  Bytes gif = png;
  std::copy_n("GIF89a", 6, gif.begin());
  cases.push_back({"no signature", gif, ReadProblemCode::PngNotPng, ""});
  Bytes header = png;
  header[16] ^= 0x01;  // the width, and IHDR's CRC no longer
  cases.push_back({"IHDR damaged", header, ReadProblemCode::PngChunkCrc, "IHDR"});
  // An indexed PNG of 16 bits a pixel, which PNG does not allow: the bit depth in IHDR (byte 24)
  // and the chunk's CRC, which is right.
  Bytes sixteenBitIndexes = png;
  sixteenBitIndexes[24] = 16;
  const uint32_t crc = Crc32(sixteenBitIndexes.data() + 12, 17);
  for (int b = 0; b < 4; ++b) {
    sixteenBitIndexes[29 + static_cast<std::size_t>(b)] = static_cast<uint8_t>(crc >> (24 - 8 * b));
  }
  cases.push_back({"16-bit indexes", sixteenBitIndexes, ReadProblemCode::PngHeaderInvalid, ""});
  Bytes palette = png;
  palette[ChunkAt(palette, "PLTE") + 8 + 10] ^= 0x55;
  cases.push_back({"PLTE damaged", palette, ReadProblemCode::PngChunkCrc, "PLTE"});
  Bytes data = png;
  data[ChunkAt(data, "IDAT") + 9] ^= 0x55;
  cases.push_back({"IDAT damaged", data, ReadProblemCode::PngChunkCrc, "IDAT"});
  cases.push_back({"cut in half",
                   Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
                   ReadProblemCode::PngEndsEarly, ""});
  // No IDAT at all: libpng's own words.
  Bytes noData(png.begin(), png.begin() + static_cast<long>(ChunkAt(png, "IDAT")));
  noData.insert(noData.end(), png.end() - 12, png.end());  // IEND
  cases.push_back({"no IDAT", noData, ReadProblemCode::PngUnreadable, ""});
  for (const Case& c : cases) {
    const ReadProblem problem = ReadPng(c.file).problem;
    EXPECT_EQ(problem.code, c.code) << c.what;
    EXPECT_EQ(problem.chunk, c.chunk) << c.what;
    if (c.code == ReadProblemCode::PngUnreadable) {
      EXPECT_FALSE(problem.detail.empty()) << c.what;
    }
  }
}

}  // namespace
