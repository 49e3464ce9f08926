// PackGameFile on small game files of each kind: where rebuilt data go, what is refused and why,
// and that the converter then gives back exactly the edited pictures and the others as they were.
#include <gtest/gtest.h>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"
#include "extract/PrBinLayout.h"
#include "decode/DecodeLzss.h"
#include "tests/pack/PackFixtures.h"
#include "tests/pack/PackTestSupport.h"

namespace {

constexpr std::size_t kBkPixels = 640 * 448;

EditedPicture Original(const Bytes& game, const std::string& name) {
  const FileSet files = ConvertInMemory(game, OutputBmp);
  return ReadPicture(name, files.at(name));
}

FileSet Edit(const std::string& name, const EditedPicture& picture, int bitCount = 8) {
  return {{name, EncodeIndexedBmp(picture, bitCount)}};
}

bool Mentions(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool AllZero(const Bytes& file, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (file[i] != 0) return false;
  }
  return true;
}

// A refusal for room: "<lead>N bytes, are|is M<tail>", where N is M bytes more than room.
void ExpectOverBy(const std::string& detail, const std::string& lead, const std::string& tail,
                  std::size_t room) {
  const std::size_t at = detail.find(lead);
  ASSERT_NE(at, std::string::npos) << detail;
  std::size_t end = 0;
  const std::size_t size = std::stoul(detail.substr(at + lead.size()), &end);
  std::string rest = detail.substr(at + lead.size() + end);
  const std::string verb = rest.rfind(" bytes, are ", 0) == 0 ? " bytes, are " : " bytes, is ";
  ASSERT_EQ(rest.rfind(verb, 0), 0u) << detail;
  const std::size_t over = std::stoul(rest.substr(verb.size()), &end);
  EXPECT_EQ(rest.substr(verb.size() + end, tail.size()), tail) << detail;
  EXPECT_EQ(size - over, room) << detail;
}

// ---- BK.AFS

TEST(PackBkAfs, APackageThatGrowsIsWrittenInPlaceWhenItFitsBeforeTheNextEntry) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const Bytes game =
      BkArchive({{0x800, package}, {0x100000, BkPackage(CountingPixels(kBkPixels, 9))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes = NoisePixels(kBkPixels, 1);
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, "written in place"));
  ASSERT_EQ(outcome.packed.size(), game.size());
  const uint32_t newSize = ReadLe32(outcome.packed.data() + 12);
  EXPECT_GT(newSize, package.size());
  // Only the entry's size in the table and the package itself changed.
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) {
    EXPECT_TRUE((first >= 12 && last < 16) || (first >= 0x800 && last < 0x800 + newSize))
        << "bytes " << first << " to " << last << " changed";
  }
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackBkAfs, APackageThatShrinksLeavesZerosWhereItsDataWere) {
  const Bytes package = BkPackage(NoisePixels(kBkPixels, 2));
  const Bytes game = BkArchive({{0x800, package}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes.assign(kBkPixels, 3);

  const PackOutcome outcome = Pack(game, Edit("BK_000.BMP", edit));
  ASSERT_FALSE(outcome.refused);
  const uint32_t newSize = ReadLe32(outcome.packed.data() + 12);
  EXPECT_LT(newSize, package.size() / 4);
  EXPECT_TRUE(AllZero(outcome.packed, 0x800 + newSize, 0x800 + package.size()));
  ExpectRoundTrip(game, outcome.packed, Edit("BK_000.BMP", edit), OutputBmp);
}

TEST(PackBkAfs, APackageThatDoesNotFitBeforeTheNextEntryMovesIntoUnusedSpace) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const std::size_t next = (0x800 + package.size() + 0x7FF) & ~std::size_t{0x7FF};
  const Bytes second = BkPackage(CountingPixels(kBkPixels, 5));
  const Bytes game = BkArchive({{0x800, package}, {next, second}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes = NoisePixels(kBkPixels, 3);
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, "moved to offset"));
  const uint32_t offset = ReadLe32(outcome.packed.data() + 8);
  EXPECT_EQ(offset % 2048, 0u);
  EXPECT_GE(offset, next + second.size());
  EXPECT_TRUE(AllZero(outcome.packed, 0x800, 0x800 + package.size()));
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

// The stored bytes of chunk i of the BK.AFS package of entry k in file.
Bytes StoredChunk(const Bytes& file, std::size_t k, std::size_t i) {
  const std::size_t base = ReadLe32(file.data() + 8 + 8 * k) + 2048;
  const std::size_t chunk = base + ReadLe24(file.data() + base + 4 + 4 * i);
  Bytes decoded(kPixelBufferSize);
  const std::size_t stored =
      DecodeLzss(file.data() + chunk, file.size() - chunk, decoded.data(), decoded.size()).consumed;
  return Bytes(file.begin() + static_cast<long>(chunk),
               file.begin() + static_cast<long>(chunk + stored));
}

uint32_t ChunkOffset(const Bytes& file, std::size_t k, std::size_t i) {
  const std::size_t base = ReadLe32(file.data() + 8 + 8 * k) + 2048;
  return ReadLe24(file.data() + base + 4 + 4 * i);
}

TEST(PackBkAfs, OnlyTheChunkThatChangesIsCompressedAnewAndTheOthersKeepTheirBytesAndPlaces) {
  // Chunks of 100000, 90000 and 96720 bytes; the edit lies in the second.
  const Bytes game = BkArchive({{0x800, BkPackage(NoisePixels(kBkPixels, 6))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  for (std::size_t x = 0; x < 16; ++x) edit.indexes[200 * 640 + x] = 9;
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, "1 of 3 chunks compressed anew"))
      << ReportOf(outcome, "BK_000.BMP").detail;
  for (const std::size_t i : {0u, 2u}) {
    EXPECT_EQ(ChunkOffset(outcome.packed, 0, i), ChunkOffset(game, 0, i)) << "chunk " << i;
    EXPECT_TRUE(StoredChunk(outcome.packed, 0, i) == StoredChunk(game, 0, i)) << "chunk " << i;
  }
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackBkAfs, AChunkThatTheDirectoryListsTwiceStaysOneChunkWhileBothListingsAreUnchanged) {
  // The picture is A, B, A: a directory of three entries, the first and the last naming one chunk.
  const Bytes a = NoisePixels(100000, 7);
  const Bytes b = NoisePixels(kBkPixels - 200000, 8);  // A from pixel 0 and from 186720
  const Bytes chunkA = EncodeLzss(a);
  const Bytes chunkB = EncodeLzss(b);
  Bytes list(16, 0);
  PutLe16(list, 0, 3);
  PutLe24(list, 4, 16);
  PutLe24(list, 8, static_cast<uint32_t>(16 + chunkA.size()));
  PutLe24(list, 12, 16);
  list.insert(list.end(), chunkA.begin(), chunkA.end());
  list.insert(list.end(), chunkB.begin(), chunkB.end());
  const Bytes game = BkArchive({{0x800, ImagePackage(StoredPalette256(), {}, list)}});
  const EditedPicture original = Original(game, "BK_000.BMP");

  struct Case {
    const char* what;
    std::vector<std::size_t> pixels;  // set to colour 3
    bool shared;                      // entries 0 and 2 name one chunk afterwards
    const char* chunks;               // what the report says
  };
  const Case cases[] = {
      {"an edit of B alone", {150000}, true, "1 of 2 chunks"},
      {"an edit of the first A alone", {10}, false, "1 of 3 chunks"},
      {"the same edit of both As", {10, 186730}, true, "1 of 2 chunks"},
  };
  for (const Case& c : cases) {
    EditedPicture edit = original;
    for (const std::size_t pixel : c.pixels) edit.indexes[pixel] = 3;
    const FileSet edits = Edit("BK_000.BMP", edit);
    const PackOutcome outcome = Pack(game, edits);
    ASSERT_FALSE(outcome.refused) << c.what << ": " << ReportOf(outcome, "BK_000.BMP").detail;
    EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, c.chunks))
        << c.what << ": " << ReportOf(outcome, "BK_000.BMP").detail;
    EXPECT_EQ(ChunkOffset(outcome.packed, 0, 0) == ChunkOffset(outcome.packed, 0, 2), c.shared)
        << c.what;
    // An unchanged listing keeps the chunk where it was.
    if (c.pixels.front() >= a.size()) {
      EXPECT_EQ(ChunkOffset(outcome.packed, 0, 0), 16u) << c.what;
    }
    if (c.pixels.back() < a.size()) {
      EXPECT_EQ(ChunkOffset(outcome.packed, 0, 2), 16u) << c.what;
    }
    ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
  }
}

TEST(PackBkAfs, APackageMovesIntoAZeroStretchBetweenEntriesWhenTheEndIsTaken) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const std::size_t second = (0x800 + package.size() + 0x7FF) & ~std::size_t{0x7FF};
  const std::size_t third = 0x2000000;
  Bytes game = BkArchive({{0x800, package},
                          {second, BkPackage(CountingPixels(kBkPixels, 5))},
                          {third, BkPackage(CountingPixels(kBkPixels, 6))}});
  // After the last entry nothing is free; a stray byte blocks the first 2048 bytes of the stretch.
  const std::size_t thirdEnd = third + ReadLe32(game.data() + 8 + 8 * 2 + 4);
  std::fill(game.begin() + static_cast<long>(thirdEnd), game.end(), 0x01);
  const std::size_t secondEnd = second + ReadLe32(game.data() + 8 + 8 * 1 + 4);
  const std::size_t stray = (secondEnd + 0x7FF) & ~std::size_t{0x7FF};
  game[stray + 5] = 0x01;
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes = NoisePixels(kBkPixels, 3);
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  const uint32_t offset = ReadLe32(outcome.packed.data() + 8);
  EXPECT_EQ(offset, stray + 2048);
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, "does not fit before the next"));
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackBkAfs, APackageWithNoRoomAnywhereIsRefused) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const std::size_t next = (0x800 + package.size() + 0x7FF) & ~std::size_t{0x7FF};
  const Bytes second = BkPackage(CountingPixels(kBkPixels, 5));
  Bytes game = BkArchive({{0x800, package}, {next, second}});
  // Bytes that no entry takes but that are not free either.
  std::fill(game.begin() + static_cast<long>(next + second.size()), game.end(), 0x01);
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes = NoisePixels(kBkPixels, 4);

  const PackOutcome outcome = Pack(game, Edit("BK_000.BMP", edit));
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(outcome.packed.empty());
  const PictureReport& report = ReportOf(outcome, "BK_000.BMP");
  EXPECT_EQ(report.verdict, PackVerdict::Refused);
  ExpectOverBy(report.detail, "its new package, ",
               " bytes over the " + std::to_string(next - 0x800) +
                   " bytes that it has room for where it lies, and the archive has no unused "
                   "space that large (the largest holds " +
                   std::to_string(next - 0x800) + " bytes",
               next - 0x800);
}

TEST(PackBkAfs, APackageThatTwoEntriesShareIsMovedAndTheOtherKeepsIt) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const Bytes game = BkArchive({{0x800, package}, {0x800, package}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes[1000] = 0xEE;
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail, "another entry shares"));
  EXPECT_EQ(ReadLe32(outcome.packed.data() + 16), 0x800u);
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackBkAfs, RowsPastTheDecodedDataCannotBeEdited) {
  // The chunks hold all but the last 10 rows, which show what the pixel buffer held (zeros).
  const std::size_t stored = kBkPixels - 6400;
  const Bytes game =
      BkArchive({{0x800, ImagePackage(StoredPalette256(), {},
                                      EncodedChunkList(CountingPixels(stored), {stored}, false))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes[5] = 200;
  EXPECT_FALSE(Pack(game, Edit("BK_000.BMP", edit)).refused);

  edit.indexes[kBkPixels - 1] = 200;
  const PackOutcome outcome = Pack(game, Edit("BK_000.BMP", edit));
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(Mentions(ReportOf(outcome, "BK_000.BMP").detail,
                       "pixel (639, 447) lies past the 280320 bytes"))
      << ReportOf(outcome, "BK_000.BMP").detail;
}

TEST(PackBkAfs, AChunkThatRanPastItsSizeIsStoredWithTheSizeItDecodedTo) {
  // Chunk 0 says 100 bytes, but its last item, an 18-byte reference to its first byte, begins at
  // 98: it gives 116 bytes, and the next chunk's output starts there. Rebuilt without an over-run,
  // it must say 116 for the picture to stay where it is.
  const Bytes pixels = CountingPixels(kBkPixels, 1);
  Bytes stream;
  for (std::size_t i = 0; i < 98; ++i) {
    if (i % 8 == 0) stream.push_back(i < 96 ? 0xFF : 0x03);
    stream.push_back(pixels[i]);
  }
  stream.insert(stream.end(), {0xEE, 0xFF});
  const std::vector<Bytes> chunks = {HandChunk(100, stream),
                                     EncodeLzss(std::span<const uint8_t>(pixels).subspan(116))};
  const Bytes game =
      BkArchive({{0x800, ImagePackage(StoredPalette256(), {}, ChunkList(chunks, false))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  ASSERT_EQ(edit.indexes[100], pixels[2]);  // the over-run repeats the first bytes
  edit.indexes[105] = 250;
  edit.indexes[200000] = 3;
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "BK_000.BMP").detail;
  const std::size_t base = ReadLe32(outcome.packed.data() + 8) + 2048;
  const std::size_t first = base + ReadLe24(outcome.packed.data() + base + 4);
  EXPECT_EQ(ReadLe32(outcome.packed.data() + first), 116u);
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackBkAfs, ADamagedEntryStaysAsItWasAndCannotBeGiven) {
  Bytes game = BkArchive({{0x800, BkPackage(CountingPixels(kBkPixels))},
                          {0x100000, BkPackage(CountingPixels(kBkPixels, 3))}});
  PutLe32(game, 20, 0x8D801);  // entry 1 larger than the converter reads
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes[0] = 1;
  const FileSet edits = Edit("BK_000.BMP", edit);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused);
  EXPECT_TRUE(std::equal(game.begin() + 0x100000, game.end(), outcome.packed.begin() + 0x100000));
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);

  edit.width = 640;
  const PackOutcome given = Pack(game, Edit("BK_001.BMP", edit));
  EXPECT_TRUE(Mentions(ReportOf(given, "BK_001.BMP").detail, "cannot be decoded"));
}

// ---- FC.BIN (BU.BIN is walked the same way)

// Tiles of 4 x 3 in a sheet of stride 10: the third tile of a band runs on into the next rows, so
// some sheet bytes are seen twice in the sprite; the fifth tile covers part of the first.
Bytes RunOnLayout() {
  return SpriteLayoutHeader(
      {4, 3, 10, 1, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}, {0, 8 * 8}, {16 * 2, 8 * 1}}});
}

TEST(PackSpriteFile, TheSpriteGoesBackThroughItsLayoutAndThePlainPictureIntoItsSheet) {
  const Bytes game = FcFile({SpriteRecord(RunOnLayout(), CountingPixels(240, 1), 4096)});
  // A recolouring that keeps 0: pixels seen twice stay alike, and uncovered ones stay 0.
  EditedPicture sprite = Original(game, "FC_000.BMP");
  for (uint8_t& index : sprite.indexes)
    index = index == 0 ? uint8_t{0} : static_cast<uint8_t>(255 - index);
  EditedPicture plain = Original(game, "FC_001.BMP");
  plain.indexes = NoisePixels(plain.indexes.size(), 5);
  FileSet edits = Edit("FC_000.BMP", sprite);
  edits.merge(Edit("FC_001.BMP", plain));

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "FC_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(outcome, "FC_000.BMP").detail, "in place"));
  // The record keeps its length: only its first 4096 bytes may change.
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) EXPECT_LT(last, 4096u);
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackSpriteFile, RefusesPixelsThatTheLayoutCannotHold) {
  const Bytes game = FcFile({SpriteRecord(RunOnLayout(), CountingPixels(240, 1), 4096)});
  const EditedPicture sprite = Original(game, "FC_000.BMP");
  struct Case {
    const char* what;
    std::size_t x, y;
    const char* problem;
  };
  const Case cases[] = {
      {"a pixel that no tile covers", 100, 100, "pixel (100, 100) is covered by no tile"},
      {"one of two pixels that come from one sheet byte", 12, 0,
       "pixels (12, 0) and (0, 1) are stored in one byte of the sprite sheet"},
  };
  for (const Case& c : cases) {
    EditedPicture edit = sprite;
    edit.indexes[c.y * 224 + c.x] = 77;
    const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", edit));
    EXPECT_TRUE(outcome.refused) << c.what;
    EXPECT_TRUE(Mentions(ReportOf(outcome, "FC_000.BMP").detail, c.problem))
        << c.what << ": " << ReportOf(outcome, "FC_000.BMP").detail;
  }
}

// A record of its natural length whose plain picture is 224 x 32, its first 1200 pixels noise and
// the rest one colour: its chunks end 2290 bytes or so after the directory, so the record is 6144
// bytes long and its end entry can grow to 4094.
Bytes PlainRecord() {
  Bytes sheet(8960, 7);
  const Bytes noise = NoisePixels(1200, 11);
  std::copy(noise.begin(), noise.end(), sheet.begin());
  return SpriteRecord(SpriteLayoutHeader({8, 8, 224, 2, {{0, 0}, {16 * 50, 8 * 50}}}), sheet, 6144);
}

TEST(PackSpriteFile, NewDataGrowIntoTheRecordsPaddingAndNoFurther) {
  const Bytes game = FcFile({PlainRecord(), PlainRecord()});
  const uint32_t oldEnd = ReadLe24(game.data() + 2048 + 4 + 8);
  ASSERT_EQ((oldEnd + 0x1001) & ~0x7FFu, 6144u);
  EditedPicture plain = Original(game, "FC_001.BMP");
  const Bytes noise = NoisePixels(1200, 12);
  std::copy(noise.begin(), noise.end(), plain.indexes.begin() + 1200);
  const FileSet edits = Edit("FC_001.BMP", plain);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "FC_001.BMP").detail;
  // The end entry now gives the new end of the data, which keeps the record's length.
  const uint32_t endOffset = ReadLe24(outcome.packed.data() + 2048 + 4 + 8);
  EXPECT_GT(endOffset, oldEnd);
  EXPECT_EQ((endOffset + 0x1001) & ~0x7FFu, 6144u);
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) EXPECT_LT(last, 6144u);
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);

  plain.indexes = NoisePixels(plain.indexes.size(), 13);
  const PackOutcome refused = Pack(game, Edit("FC_003.BMP", plain));
  EXPECT_TRUE(refused.refused);
  ExpectOverBy(ReportOf(refused, "FC_003.BMP").detail, "its new chunk data, ",
               " bytes over the 4078 bytes that the record has room for", 4078);
}

TEST(PackSpriteFile, TheSpriteAndItsPlainPictureShareOneColourTable) {
  const Bytes game = FcFile({SpriteRecord(RunOnLayout(), CountingPixels(240, 1), 4096)});
  EditedPicture sprite = Original(game, "FC_000.BMP");
  EditedPicture plain = Original(game, "FC_001.BMP");
  sprite.colours[5] = {1, 2, 3, 255};

  const PackOutcome alone = Pack(game, Edit("FC_000.BMP", sprite));
  EXPECT_TRUE(alone.refused);
  EXPECT_TRUE(
      Mentions(ReportOf(alone, "FC_000.BMP").detail, "shares with FC_001, which was not given"))
      << ReportOf(alone, "FC_000.BMP").detail;

  plain.colours[5] = {1, 2, 3, 255};
  FileSet both = Edit("FC_000.BMP", sprite);
  both.merge(Edit("FC_001.BMP", plain));
  const PackOutcome together = Pack(game, both);
  ASSERT_FALSE(together.refused) << ReportOf(together, "FC_000.BMP").detail;
  EXPECT_TRUE(Mentions(ReportOf(together, "FC_001.BMP").detail, "palette stored anew"));
  ExpectRoundTrip(game, together.packed, both, OutputBmp);

  plain.colours[5] = {1, 2, 4, 255};
  FileSet differing = Edit("FC_000.BMP", sprite);
  differing.merge(Edit("FC_001.BMP", plain));
  EXPECT_TRUE(
      Mentions(ReportOf(Pack(game, differing), "FC_000.BMP").detail, "which gives other colours"));
}

// ---- PR.BIN

Bytes PrGame() {
  return PrFile({{0, EncodedChunkList(CountingPixels(1024, 3), {1024}, false)},
                 {1, EncodedChunkList(CountingPixels(768, 8), {500, 268}, false)},
                 {3, EncodedChunkList(CountingPixels(22528), {22528}, false)}});
}

TEST(PackPrBin, SixteenColourPicturesGoBackTwoPixelsAByte) {
  const Bytes game = PrGame();
  EditedPicture edit = Original(game, "PR_000.BMP");
  ASSERT_EQ(edit.width, 512);
  ASSERT_EQ(edit.height, 4);
  for (std::size_t i = 0; i < edit.indexes.size(); ++i)
    edit.indexes[i] = static_cast<uint8_t>((i * i / 7) % 16);
  const FileSet edits = Edit("PR_000.BMP", edit, 4);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "PR_000.BMP").detail;
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackPrBin, SlotsZeroAndOneShareTheirColourTable) {
  const Bytes game = PrGame();
  EditedPicture first = Original(game, "PR_000.BMP");
  EditedPicture second = Original(game, "PR_001.BMP");
  first.colours[2] = {10, 20, 30, 128};
  EXPECT_TRUE(Mentions(ReportOf(Pack(game, Edit("PR_000.BMP", first, 4)), "PR_000.BMP").detail,
                       "shares with PR_001"));
  second.colours[2] = first.colours[2];
  FileSet both = Edit("PR_000.BMP", first, 4);
  both.merge(Edit("PR_001.BMP", second, 4));
  const PackOutcome outcome = Pack(game, both);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "PR_000.BMP").detail;
  // Only the 16-entry table of block 9 changed.
  for (const auto& [first_, last] : DifferingRanges(game, outcome.packed)) {
    EXPECT_TRUE(first_ >= 0x8B000 && last < 0x8B000 + 64) << first_;
  }
}

// Pixels of three colours in no order: they give many short matches, where parsing each match as
// it comes leaves bytes that the fewest-bytes parse saves.
Bytes ThreeColourPixels(std::size_t count, uint32_t seed) {
  Bytes pixels = NoisePixels(count, seed);
  for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(pixel % 3);
  return pixels;
}

TEST(PackPrBin, WhereRoomIsShortTheChunksAreStoredInTheFewestBytes) {
  // Slot 3 in two chunks, A and B; the edit recolours all of B. Each case puts a byte that is not
  // zero where the room of the block ends.
  const Bytes a = ThreeColourPixels(5120, 21);
  const Bytes b = CountingPixels(5120, 1);
  const Bytes newB = ThreeColourPixels(5120, 22);
  const std::size_t storedA = EncodeLzss(a).size();
  const std::size_t plainB = EncodeLzss(newB).size();
  const std::size_t smallestA = EncodeLzssSmallest(a).size();
  const std::size_t smallestB = EncodeLzssSmallest(newB).size();
  ASSERT_LT(smallestA, storedA);
  ASSERT_LT(smallestB, plainB);
  Bytes pixels = a;
  pixels.insert(pixels.end(), b.begin(), b.end());
  const Bytes list = EncodedChunkList(pixels, {5120, 5120}, false);
  const std::size_t dataStart = 4 + 4 * 2;
  ASSERT_LT(list.size(), dataStart + smallestA + smallestB);  // the edit makes the data grow

  struct Case {
    const char* what;
    std::size_t room;    // bytes of chunk data the block has room for
    const char* detail;  // what the report says, or the refusal
  };
  const Case cases[] = {
      {"room for A as stored and B as EncodeLzss gives it", storedA + plainB,
       "1 of 2 chunks compressed anew, chunk data of"},
      {"room for A as stored and B in the fewest bytes", storedA + smallestB,
       "1 of 2 chunks compressed anew in the fewest bytes"},
      {"room for both in the fewest bytes", smallestA + smallestB,
       "2 of 2 chunks compressed anew in the fewest bytes"},
      {"a byte less", smallestA + smallestB - 1, "are 1 byte over the"},
  };
  for (const Case& c : cases) {
    Bytes game = PrFile({{3, list}});
    game[PrBlockStart(3) + dataStart + c.room] = 0x01;
    EditedPicture edit = Original(game, "PR_003.BMP");
    ASSERT_EQ(edit.indexes.size(), pixels.size());
    std::copy(newB.begin(), newB.end(), edit.indexes.begin() + 5120);
    const FileSet edits = Edit("PR_003.BMP", edit);
    const PackOutcome outcome = Pack(game, edits);
    const std::string& detail = ReportOf(outcome, "PR_003.BMP").detail;
    EXPECT_TRUE(Mentions(detail, c.detail)) << c.what << ": " << detail;
    if (outcome.refused) continue;
    // Chunk A is unchanged: whatever its stored form, it decodes as before.
    ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
  }
}

TEST(PackPrBin, RefusesWhatTheSlotCannotHold) {
  const Bytes game = PrGame();
  EditedPicture noise = Original(game, "PR_003.BMP");
  noise.indexes = NoisePixels(noise.indexes.size(), 9);
  const PackOutcome tooLarge = Pack(game, Edit("PR_003.BMP", noise));
  EXPECT_TRUE(Mentions(ReportOf(tooLarge, "PR_003.BMP").detail, "that its block has room for"))
      << ReportOf(tooLarge, "PR_003.BMP").detail;

  EditedPicture wide = Original(game, "PR_000.BMP");
  wide.colours.resize(256, PaletteEntry{0, 0, 0, 255});
  wide.indexes[3] = 16;
  const PackOutcome tooManyColours = Pack(game, Edit("PR_000.BMP", wide, 8));
  EXPECT_TRUE(Mentions(ReportOf(tooManyColours, "PR_000.BMP").detail,
                       "uses colour 16, but the picture's palette holds 16 colours"))
      << ReportOf(tooManyColours, "PR_000.BMP").detail;
}

// ---- TB.BIN

TEST(PackTbBin, PixelsAndColoursGoStraightIntoTheirPlaces) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, 0x286E00 + 21 * 1024, StoredPalette256());
  EditedPicture edit = Original(game, "TB_015.BMP");
  edit.indexes = NoisePixels(edit.indexes.size(), 10);
  edit.colours[200] = {5, 6, 7, 255};
  const FileSet edits = Edit("TB_015.BMP", edit);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << ReportOf(outcome, "TB_015.BMP").detail;
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) {
    const bool pixels = first >= 21 * 0x1E000 && last < 21 * 0x1E000 + 120 * 576;
    const bool table = first >= 0x286E00 + 21 * 1024 && last < 0x286E00 + 22 * 1024;
    EXPECT_TRUE(pixels || table) << first;
  }
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

}  // namespace
