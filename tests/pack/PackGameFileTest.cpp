// PackGameFile on small game files of each kind: where rebuilt data go, what is refused and why,
// and that the converter then gives back exactly the edited pictures and the others as they were.
#include <gtest/gtest.h>

#include <tuple>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "decode/DecodeLzss.h"
#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"
#include "extract/PrBinLayout.h"
#include "extract/SpriteFileLayout.h"
#include "extract/TbBinLayout.h"
#include "pack/edits/ReadPng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/PackFixtures.h"

namespace {

constexpr std::size_t kBkPixels = 640 * 448;

EditedPicture Original(const Bytes& game, const std::string& name) {
  const FileSet files = ConvertInMemory(game, OutputBmp);
  return ReadPicture(name, files.at(name));
}

FileSet Edit(const std::string& name, const EditedPicture& picture, int bitCount = 8) {
  return {{name, EncodeIndexedBmp(picture, bitCount)}};
}

bool AllZero(const Bytes& file, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (file[i] != 0) return false;
  }
  return true;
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  EXPECT_EQ(ReportOf(outcome, "BK_000.BMP").stored.place, PixelPlace::EntryInPlace);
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

TEST(PackBkAfs, APackageTakesTheBytesPastItsChunksThatItsEntryHolds) {
  // The entry holds 20000 bytes past its chunks that no reader reads, and the next entry follows at
  // once: a noisy edit fits only over them, and the entry keeps its size.
  Bytes package = BkPackage(CountingPixels(kBkPixels));
  const std::size_t chunksEnd = package.size();
  package.resize(chunksEnd + 20000, 0x5A);
  const std::size_t next = 0x800 + package.size();
  const Bytes game = BkArchive({{0x800, package}, {next, BkPackage(CountingPixels(kBkPixels, 9))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  for (std::size_t i = 0; i < 12000; ++i) edit.indexes[i] = static_cast<uint8_t>((i * i) % 253);
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const StoredPixels& stored = ReportOf(outcome, "BK_000.BMP").stored;
  EXPECT_EQ(stored.place, PixelPlace::EntryInPlace);
  EXPECT_GT(0x800 + stored.packageBytes, 0x800 + chunksEnd);  // over the bytes past the chunks
  EXPECT_LE(0x800 + stored.packageBytes, next);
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  EXPECT_EQ(ReportOf(outcome, "BK_000.BMP").stored.place, PixelPlace::EntryMoved);
  const uint32_t offset = ReadLe32(outcome.packed.data() + 8);
  EXPECT_EQ(offset % 2048, 0u);
  EXPECT_GE(offset, next + second.size());
  EXPECT_TRUE(AllZero(outcome.packed, 0x800, 0x800 + package.size()));
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

// A game file in memory that counts what is read of it and, once cut, delivers nothing more, as a
// file on disk that was truncated while it was read.
class CountedSource final : public GameFileSource, public CancelQuery {
 public:
  explicit CountedSource(const Bytes& bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override {
    if (cut) {
      ++readsAfterCut_;
      failed_ = true;
      return 0;
    }
    bytesRead_ += count;
    return GameFileInMemory(bytes_).ReadAt(offset, destination, count);
  }
  // The pack's stop, as the command line asks it: a read came short.
  bool Cancelled() override { return failed_; }

  bool cut = false;
  std::size_t BytesRead() const { return bytesRead_; }
  std::size_t ReadsAfterCut() const { return readsAfterCut_; }

 private:
  const Bytes& bytes_;
  mutable std::size_t bytesRead_ = 0;
  mutable std::size_t readsAfterCut_ = 0;
  mutable bool failed_ = false;
};

// Three pictures that all grow past their places: each asks for the room of the zeros after the
// last entry.
struct ThreeMoves {
  Bytes game;
  FileSet edits;
  ThreeMoves() {
    const Bytes package = BkPackage(CountingPixels(kBkPixels));
    const std::size_t step = (package.size() + 0x7FF) & ~std::size_t{0x7FF};
    game = BkArchive({{0x800, package}, {0x800 + step, package}, {0x800 + 2 * step, package}});
    for (const char* name : {"BK_000.BMP", "BK_001.BMP", "BK_002.BMP"}) {
      EditedPicture edit = Original(game, name);
      edit.indexes = NoisePixels(kBkPixels, static_cast<uint32_t>(name[5]));
      edits.merge(Edit(name, edit));
    }
  }
};

TEST(PackBkAfs, TheArchiveIsReadThroughOnceHoweverManyPackagesMove) {
  const ThreeMoves moves;
  const GameCatalog catalog = CatalogGameFile(moves.game);
  CountedSource source(moves.game);
  const PackOutcome outcome = PackGameFile(source, catalog, GivenFrom(catalog, moves.edits));
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  // The last grows over the zeros after it; the two before it move past it.
  EXPECT_EQ(ReportOf(outcome, "BK_000.BMP").stored.place, PixelPlace::EntryMoved);
  EXPECT_EQ(ReportOf(outcome, "BK_001.BMP").stored.place, PixelPlace::EntryMoved);
  EXPECT_EQ(ReportOf(outcome, "BK_002.BMP").stored.place, PixelPlace::EntryInPlace);
  // The zeros after the last entry, nearly all of the 48 MB, are read once for the room of every
  // package; the packages themselves, their chunks and the check add little to that.
  EXPECT_LT(source.BytesRead(), moves.game.size() + moves.game.size() / 4);
}

TEST(PackBkAfs, AGameFileThatEndsWhileItIsPackedStopsThePackAtOnce) {
  const ThreeMoves moves;
  const GameCatalog catalog = CatalogGameFile(moves.game);
  CountedSource stopping(moves.game);
  stopping.cut = true;
  const PackOutcome stopped =
      PackGameFile(stopping, catalog, GivenFrom(catalog, moves.edits), &stopping);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_TRUE(stopped.refused);
  EXPECT_TRUE(stopped.changes.empty());
  EXPECT_TRUE(stopped.problems.empty());
  // The read that came short, and the others of the one step it was part of: one for each of the
  // three pictures.
  EXPECT_LE(stopping.ReadsAfterCut(), 3u);

  // Without the stop the pack goes on reading what is no longer there.
  CountedSource going(moves.game);
  going.cut = true;
  const PackOutcome goneOn = PackGameFile(going, catalog, GivenFrom(catalog, moves.edits));
  EXPECT_FALSE(goneOn.stopped);
  EXPECT_GT(going.ReadsAfterCut(), stopping.ReadsAfterCut() + 4) << going.ReadsAfterCut();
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const StoredPixels& stored = ReportOf(outcome, "BK_000.BMP").stored;
  EXPECT_EQ(stored.compressed, 1u);
  EXPECT_EQ(stored.chunkCount, 3u);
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
    std::size_t chunks;               // stored chunks afterwards, one compressed anew
  };
  const Case cases[] = {
      {"an edit of B alone", {150000}, true, 2},
      {"an edit of the first A alone", {10}, false, 3},
      {"the same edit of both As", {10, 186730}, true, 2},
  };
  for (const Case& c : cases) {
    EditedPicture edit = original;
    for (const std::size_t pixel : c.pixels) edit.indexes[pixel] = 3;
    const FileSet edits = Edit("BK_000.BMP", edit);
    const PackOutcome outcome = Pack(game, edits);
    ASSERT_FALSE(outcome.refused) << c.what << ": " << Said(outcome, "BK_000.BMP");
    const StoredPixels& stored = ReportOf(outcome, "BK_000.BMP").stored;
    EXPECT_EQ(stored.compressed, 1u) << c.what;
    EXPECT_EQ(stored.chunkCount, c.chunks) << c.what;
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const uint32_t offset = ReadLe32(outcome.packed.data() + 8);
  EXPECT_EQ(offset, stray + 2048);
  const StoredPixels& stored = ReportOf(outcome, "BK_000.BMP").stored;
  EXPECT_EQ(stored.place, PixelPlace::EntryMoved);
  EXPECT_EQ(stored.movedTo, offset);
  EXPECT_FALSE(stored.sharedPlace);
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
  EXPECT_EQ(report.refusal.code, RefusalCode::NoUnusedSpace);
  EXPECT_EQ(report.refusal.room, next - 0x800);
  EXPECT_EQ(report.refusal.largest, next - 0x800);  // its own place, once it is released
  EXPECT_GT(report.refusal.needed, report.refusal.room);
}

TEST(PackBkAfs, APackageThatTwoEntriesShareIsMovedAndTheOtherKeepsIt) {
  const Bytes package = BkPackage(CountingPixels(kBkPixels));
  const Bytes game = BkArchive({{0x800, package}, {0x800, package}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  edit.indexes[1000] = 0xEE;
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  EXPECT_EQ(ReportOf(outcome, "BK_000.BMP").stored.place, PixelPlace::EntryMoved);
  EXPECT_TRUE(ReportOf(outcome, "BK_000.BMP").stored.sharedPlace);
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
  const Refusal& refusal = ReportOf(outcome, "BK_000.BMP").refusal;
  EXPECT_EQ(refusal.code, RefusalCode::PixelPastStoredBytes);
  EXPECT_EQ(refusal.x, 639);
  EXPECT_EQ(refusal.y, 447);
  EXPECT_EQ(refusal.stored, 280320u);
  EXPECT_EQ(refusal.count, 1u);
}

TEST(PackBkAfs, AnEditThatALaterPictureShowsPastItsStoredBytesIsTakenAndTheReportNamesIt) {
  // Entry 1 stores all but its last 10 rows, which show entry 0's last 10 rows.
  const std::size_t stored = kBkPixels - 6400;
  const Bytes game = BkArchive(
      {{0x800, BkPackage(CountingPixels(kBkPixels, 1))},
       {0x100000, ImagePackage(StoredPalette256(), {},
                               EncodedChunkList(CountingPixels(stored, 2), {stored}, false))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  for (std::size_t x = 100; x < 140; ++x) edit.indexes[445 * 640 + x] = 7;  // 40 shown by BK_001
  const FileSet edits = Edit("BK_000.BMP", edit);

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const PictureReport& report = ReportOf(outcome, "BK_000.BMP");
  ASSERT_EQ(report.leftoverChanges.size(), 1u);
  EXPECT_EQ(report.leftoverChanges[0].picture, 1);
  EXPECT_EQ(report.leftoverChanges[0].pixels, 40u);
  // Entry 1's own package is as it was; convert shows it with the edited rows.
  EXPECT_TRUE(std::equal(game.begin() + 0x100000, game.end(), outcome.packed.begin() + 0x100000));
  const GameCatalog packed = CatalogGameFile(outcome.packed);
  EXPECT_EQ(packed.pictures[1].indexes[445 * 640 + 100], 7);
  EXPECT_EQ(packed.pictures[0].indexes, edit.indexes);
}

TEST(PackBkAfs, LeftoverChangesAreNamedByThePictureWhoseBytesTheyShow) {
  // Entry 1 stores 200000 bytes and shows entry 0's past them; entry 2 stores 100000 and shows
  // entry 1's up to 200000 and entry 0's past that.
  const Bytes game = BkArchive(
      {{0x800, BkPackage(CountingPixels(kBkPixels, 1))},
       {0x100000, ImagePackage(StoredPalette256(), {},
                               EncodedChunkList(CountingPixels(200000, 2), {200000}, false))},
       {0x200000, ImagePackage(StoredPalette256(), {},
                               EncodedChunkList(CountingPixels(100000, 3), {100000}, false))}});
  EditedPicture first = Original(game, "BK_000.BMP");
  first.indexes[250000] ^= 0x40;  // shown by both later pictures
  EditedPicture second = Original(game, "BK_001.BMP");
  second.indexes[150000] ^= 0x40;  // one of entry 1's own bytes, shown by entry 2
  FileSet edits = Edit("BK_000.BMP", first);
  edits.merge(Edit("BK_001.BMP", second));

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const auto noted = [&](const std::string& name) {
    std::vector<std::pair<int32_t, std::size_t>> pictures;
    for (const LeftoverChange& change : ReportOf(outcome, name).leftoverChanges) {
      pictures.emplace_back(change.picture, change.pixels);
    }
    return pictures;
  };
  EXPECT_EQ(noted("BK_000.BMP"), (std::vector<std::pair<int32_t, std::size_t>>{{1, 1}, {2, 1}}));
  EXPECT_EQ(noted("BK_001.BMP"), (std::vector<std::pair<int32_t, std::size_t>>{{2, 1}}));
}

TEST(PackBkAfs, ThePictureRefusedKeepsItsPlaceForTheVerdictsOfTheOthers) {
  // Entry 0 holds 300000 bytes, far more than its picture's chunks; entry 1 exactly its chunks;
  // every byte outside the entries is not zero, so the archive has no unused space. Both edits
  // outgrow their places. Entry 0 fits nowhere; entry 1 would fit where entry 0 lay, had entry 0
  // moved: but entry 0 is refused and stays, so entry 1 fits nowhere either.
  Bytes padded = BkPackage(CountingPixels(kBkPixels, 1));
  padded.resize(300000, 0);
  const Bytes second = BkPackage(CountingPixels(kBkPixels, 2));
  Bytes game = BkArchive({{0x100000, padded}, {0x200000, second}});
  for (std::size_t i = 8 + 2 * 8; i < game.size(); ++i) {
    const bool inEntry = (i >= 0x100000 && i < 0x100000 + padded.size()) ||
                         (i >= 0x200000 && i < 0x200000 + second.size());
    if (!inEntry) game[i] = 0xFF;
  }
  EditedPicture first = Original(game, "BK_000.BMP");
  first.indexes = NoisePixels(kBkPixels, 7);
  EditedPicture grown = Original(game, "BK_001.BMP");
  const Bytes noise = NoisePixels(150000, 8);
  std::copy(noise.begin(), noise.end(), grown.indexes.begin());
  FileSet both = Edit("BK_000.BMP", first);
  both.merge(Edit("BK_001.BMP", grown));

  const PackOutcome outcome = Pack(game, both);
  EXPECT_TRUE(outcome.refused);
  EXPECT_EQ(ReportOf(outcome, "BK_000.BMP").refusal.code, RefusalCode::NoUnusedSpace);
  const Refusal& refused = ReportOf(outcome, "BK_001.BMP").refusal;
  EXPECT_EQ(refused.code, RefusalCode::NoUnusedSpace) << Said(outcome, "BK_001.BMP");
  // The pack that the user runs next, without the refused edit, says the same.
  const PackOutcome alone = Pack(game, Edit("BK_001.BMP", grown));
  EXPECT_EQ(ReportOf(alone, "BK_001.BMP").refusal.code, refused.code);
  EXPECT_EQ(ReportOf(alone, "BK_001.BMP").refusal.needed, refused.needed);
  // A refusal for room says how many pixels changed, and where.
  const std::vector<uint8_t> before = Original(game, "BK_001.BMP").indexes;
  std::size_t changed = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (grown.indexes[i] == before[i]) continue;
    ++changed;
    last = i;
  }
  EXPECT_EQ(ReportOf(outcome, "BK_001.BMP").changedPixels, changed);
  EXPECT_EQ(ReportOf(outcome, "BK_001.BMP").changedBox.bottom, static_cast<int32_t>(last / 640));
}

TEST(PackBkAfs, TheChunkDataCountOnlyTheChunksAndNotTheGapTheyLeave) {
  // The second of three chunks grows past its place and goes after the last one, which leaves its
  // old place a gap of zeros among the chunk data: the report counts the chunks alone.
  const Bytes game = BkArchive({{0x800, BkPackage(CountingPixels(kBkPixels, 4))}});
  EditedPicture edit = Original(game, "BK_000.BMP");
  const Bytes noise = NoisePixels(50000, 9);
  std::copy(noise.begin(), noise.end(), edit.indexes.begin() + 100000);
  const PackOutcome outcome = Pack(game, Edit("BK_000.BMP", edit));
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
  const StoredPixels& stored = ReportOf(outcome, "BK_000.BMP").stored;
  const GameCatalog before = CatalogGameFile(game);
  const GameCatalog after = CatalogGameFile(outcome.packed);
  const CatalogPackage& was = before.packages[0];
  const CatalogPackage& now = after.packages[0];
  std::size_t chunks = 0;
  for (const ChunkSite& chunk : now.chunks) chunks += chunk.storedBytes;
  std::size_t wasChunks = 0;
  for (const ChunkSite& chunk : was.chunks) wasChunks += chunk.storedBytes;
  ASSERT_LT(chunks, now.dataEnd - now.dataStart) << "the chunks leave no gap";
  EXPECT_EQ(stored.dataBytes, chunks);
  EXPECT_EQ(stored.wasDataBytes, wasChunks);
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "BK_000.BMP");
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
  EXPECT_EQ(ReportOf(given, "BK_001.BMP").refusal.code, RefusalCode::OriginalDamaged);
  EXPECT_EQ(ReportOf(given, "BK_001.BMP").refusal.fault, Fault::EntryTooLarge);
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_000.BMP");
  EXPECT_EQ(ReportOf(outcome, "FC_000.BMP").stored.place, PixelPlace::InPlace);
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
    Refusal refusal;
  };
  const Case cases[] = {
      {"a pixel that no tile covers",
       100,
       100,
       {.code = RefusalCode::PixelUncovered, .x = 100, .y = 100}},
      {"one of two pixels that come from one sheet byte",
       12,
       0,
       {.code = RefusalCode::PixelsShareSheetByte, .x = 12, .y = 0, .otherX = 0, .otherY = 1}},
  };
  for (const Case& c : cases) {
    EditedPicture edit = sprite;
    edit.indexes[c.y * 224 + c.x] = 77;
    const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", edit));
    EXPECT_TRUE(outcome.refused) << c.what;
    const Refusal& refusal = ReportOf(outcome, "FC_000.BMP").refusal;
    EXPECT_EQ(refusal.code, c.refusal.code) << c.what << ": " << Said(outcome, "FC_000.BMP");
    EXPECT_EQ(std::make_tuple(refusal.x, refusal.y, refusal.otherX, refusal.otherY),
              std::make_tuple(c.refusal.x, c.refusal.y, c.refusal.otherX, c.refusal.otherY))
        << c.what;
    EXPECT_EQ(refusal.count, 1u) << c.what;
  }

  // Every conflict is counted and the first few named; the plain picture, stored in the same
  // sheet, is told what the pack without the sprite's refused edit does with it.
  EditedPicture many = sprite;
  for (std::size_t x = 100; x < 105; ++x) many.indexes[100 * 224 + x] = 77;
  EditedPicture plain = Original(game, "FC_001.BMP");
  plain.indexes[0] ^= 1;
  FileSet both = Edit("FC_000.BMP", many);
  both.merge(Edit("FC_001.BMP", plain));
  const PackOutcome outcome = Pack(game, both);
  const Refusal& uncovered = ReportOf(outcome, "FC_000.BMP").refusal;
  EXPECT_EQ(uncovered.code, RefusalCode::PixelUncovered);
  EXPECT_EQ(uncovered.count, 5u);
  ASSERT_EQ(uncovered.alsoAt.size(), 2u);
  EXPECT_EQ(std::make_pair(uncovered.alsoAt[1].x, uncovered.alsoAt[1].y), std::make_pair(102, 100));
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(outcome.changes.empty());
  EXPECT_EQ(ReportOf(outcome, "FC_001.BMP").verdict, PackVerdict::Rebuilt)
      << Said(outcome, "FC_001.BMP");
  const PackOutcome alone = Pack(game, Edit("FC_001.BMP", plain));
  ASSERT_FALSE(alone.refused);
  EXPECT_EQ(ReportOf(alone, "FC_001.BMP").stored.dataBytes,
            ReportOf(outcome, "FC_001.BMP").stored.dataBytes);
}

TEST(PackSpriteFile, LeftoversOfASpriteAndItsPlainPictureAreToldApart) {
  // Record 1's plain picture, 10 x 32, stores 100 bytes of its sheet: past them it shows record
  // 0's sheet, whose bytes 0 to 159 are record 0's plain picture and 160 to 239 its tiles.
  const Bytes game =
      FcFile({SpriteRecord(RunOnLayout(), CountingPixels(240, 1), 4096),
              SpriteRecord(SpriteLayoutHeader({4, 3, 10, 2, {}}), CountingPixels(100, 2), 4096)});
  EditedPicture sprite = Original(game, "FC_000.BMP");
  sprite.indexes[5] ^= 0x40;  // tile 1's first byte, sheet byte 164
  EditedPicture plain = Original(game, "FC_001.BMP");
  plain.indexes[120] ^= 0x40;  // sheet byte 120
  FileSet edits = Edit("FC_000.BMP", sprite);
  edits.merge(Edit("FC_001.BMP", plain));

  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_000.BMP");
  for (const char* name : {"FC_000.BMP", "FC_001.BMP"}) {
    const std::vector<LeftoverChange>& changes = ReportOf(outcome, name).leftoverChanges;
    ASSERT_EQ(changes.size(), 1u) << name;
    EXPECT_EQ(changes[0].picture, 3) << name;
    EXPECT_EQ(changes[0].pixels, 1u) << name;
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
  ASSERT_EQ(RecordLength(oldEnd), 6144u);
  EditedPicture plain = Original(game, "FC_001.BMP");
  const Bytes noise = NoisePixels(1200, 12);
  std::copy(noise.begin(), noise.end(), plain.indexes.begin() + 1200);
  const FileSet edits = Edit("FC_001.BMP", plain);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_001.BMP");
  // The end entry now gives the new end of the data, which keeps the record's length.
  const uint32_t endOffset = ReadLe24(outcome.packed.data() + 2048 + 4 + 8);
  EXPECT_GT(endOffset, oldEnd);
  EXPECT_EQ(RecordLength(endOffset), 6144u);
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) EXPECT_LT(last, 6144u);
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);

  plain.indexes = NoisePixels(plain.indexes.size(), 13);
  const PackOutcome refused = Pack(game, Edit("FC_003.BMP", plain));
  EXPECT_TRUE(refused.refused);
  const Refusal& refusal = ReportOf(refused, "FC_003.BMP").refusal;
  EXPECT_EQ(refusal.code, RefusalCode::NoRoomInPlace);
  EXPECT_TRUE(refusal.sprite);
  // The record's 6144 bytes less its colour table and layout, the directory of the two chunks
  // merged into one with its end entry, and the 2 bytes that no end entry can give.
  EXPECT_EQ(refusal.room, 6144u - 2048 - 12 - 2);
  EXPECT_GT(refusal.needed, refusal.room);
}

TEST(PackSpriteFile, TheChunkDataMayTakeTheRecordsBytesPastThemAndTheGapsBetweenThem) {
  // The plain picture's two chunks, A and B, lie 600 bytes apart, and the 8192-byte record holds
  // bytes past B that no reader reads (not zeros): noise in both halves grows A into the gap and B
  // past its old end.
  Bytes sheet(8960, 7);
  const Bytes header = SpriteLayoutHeader({8, 8, 224, 2, {{0, 0}, {16 * 50, 8 * 50}}});
  const std::vector<Bytes> chunks = {EncodeLzss(std::span<const uint8_t>(sheet).first(4480)),
                                     EncodeLzss(std::span<const uint8_t>(sheet).subspan(4480))};
  Bytes list = ChunkList(chunks, true);
  const std::size_t gapAt = 4 + 4 * 2 + 4 + chunks[0].size();
  list.insert(list.begin() + static_cast<long>(gapAt), 600, 0xA5);
  PutLe24(list, 8, static_cast<uint32_t>(gapAt + 600));
  Bytes record = ImagePackage(StoredPalette256(), header, list);
  record.resize(8192, 0x3C);
  PutLe24(record, 2048 + 4 + 8, static_cast<uint32_t>(8192 - 2050));  // E for 8192 bytes
  const Bytes game = FcFile({record});

  EditedPicture plain = Original(game, "FC_001.BMP");
  ASSERT_EQ(plain.indexes.size(), 224u * 32);
  const Bytes noise = NoisePixels(2800, 17);
  std::copy(noise.begin(), noise.begin() + 1500, plain.indexes.begin());
  std::copy(noise.begin() + 1500, noise.end(), plain.indexes.begin() + 4480);
  const FileSet edits = Edit("FC_001.BMP", plain);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_001.BMP");
  EXPECT_EQ(ReportOf(outcome, "FC_001.BMP").stored.place, PixelPlace::InPlace);
  std::size_t reached = 0;
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) reached = last;
  EXPECT_GT(reached, 2048 + gapAt + 600 + chunks[1].size());  // past B's old end
  EXPECT_LT(reached, 8192u);                                  // and no further than the record
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackSpriteFile, TheSpriteAndItsPlainPictureShareOneColourTable) {
  const Bytes game = FcFile({SpriteRecord(RunOnLayout(), CountingPixels(240, 1), 4096)});
  EditedPicture sprite = Original(game, "FC_000.BMP");
  EditedPicture plain = Original(game, "FC_001.BMP");
  const uint8_t shown = sprite.indexes[5];  // a colour that a pixel of the sprite shows
  ASSERT_NE(shown, 0);
  sprite.colours[shown] = {1, 2, 3, 255};

  // Without --palette a table names colours: that colour's pixels are now of a colour the palette
  // lacks.
  const PackOutcome asColours = Pack(game, Edit("FC_000.BMP", sprite));
  EXPECT_TRUE(asColours.refused);
  EXPECT_EQ(ReportOf(asColours, "FC_000.BMP").refusal.code, RefusalCode::ColourOutsidePalette);
  EXPECT_TRUE(ReportOf(asColours, "FC_000.BMP").refusal.fromTable);

  // With --palette the table is stored, and the plain picture, which shows it too, is named.
  const JudgeOptions palette{.replacePalette = true};
  const PackOutcome alone = Pack(game, Edit("FC_000.BMP", sprite), palette);
  ASSERT_FALSE(alone.refused) << Said(alone, "FC_000.BMP");
  EXPECT_TRUE(ReportOf(alone, "FC_000.BMP").paletteStored);
  EXPECT_EQ(ReportOf(alone, "FC_000.BMP").paletteSharers, (std::vector<int32_t>{1}));
  const GameCatalog packed = CatalogGameFile(alone.packed);
  EXPECT_EQ(packed.pictures[1].palette.entries[shown].red, 3);

  plain.colours[shown] = {1, 2, 3, 255};
  FileSet both = Edit("FC_000.BMP", sprite);
  both.merge(Edit("FC_001.BMP", plain));
  const PackOutcome together = Pack(game, both, palette);
  ASSERT_FALSE(together.refused) << Said(together, "FC_000.BMP");
  EXPECT_TRUE(ReportOf(together, "FC_001.BMP").paletteStored);
  ExpectRoundTrip(game, together.packed, both, OutputBmp);

  plain.colours[shown] = {1, 2, 4, 255};
  FileSet differing = Edit("FC_000.BMP", sprite);
  differing.merge(Edit("FC_001.BMP", plain));
  const PackOutcome other = Pack(game, differing, palette);
  EXPECT_EQ(ReportOf(other, "FC_000.BMP").refusal.code, RefusalCode::TableShared);
  EXPECT_EQ(ReportOf(other, "FC_000.BMP").refusal.otherPicture, 1);
  EXPECT_TRUE(ReportOf(other, "FC_000.BMP").refusal.otherGiven);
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
  ASSERT_FALSE(outcome.refused) << Said(outcome, "PR_000.BMP");
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackPrBin, SlotsZeroAndOneShareTheirColourTable) {
  const Bytes game = PrGame();
  EditedPicture first = Original(game, "PR_000.BMP");
  EditedPicture second = Original(game, "PR_001.BMP");
  first.colours[2] = {10, 20, 30, 128};
  const JudgeOptions palette{.replacePalette = true};
  const PackOutcome alone = Pack(game, Edit("PR_000.BMP", first, 4), palette);
  EXPECT_EQ(ReportOf(alone, "PR_000.BMP").paletteSharers, (std::vector<int32_t>{1}));
  second.colours[2] = {10, 20, 31, 128};
  FileSet differing = Edit("PR_000.BMP", first, 4);
  differing.merge(Edit("PR_001.BMP", second, 4));
  EXPECT_EQ(ReportOf(Pack(game, differing, palette), "PR_000.BMP").refusal.code,
            RefusalCode::TableShared);
  second.colours[2] = first.colours[2];
  FileSet both = Edit("PR_000.BMP", first, 4);
  both.merge(Edit("PR_001.BMP", second, 4));
  const PackOutcome outcome = Pack(game, both, palette);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "PR_000.BMP");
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

TEST(PackPrBin, WhereRoomIsShortTheChunksAreStoredInTheFewestBytesAndThenMerged) {
  // Slot 3 in two chunks, A and B; the edit recolours all of B. The block's own bytes are its room,
  // up to where something else of the file lies: here slot 1's one chunk, put inside slot 3's block
  // where each case wants the room to end.
  const Bytes a = ThreeColourPixels(5120, 21);
  const Bytes b = CountingPixels(5120, 1);
  const Bytes newB = ThreeColourPixels(5120, 22);
  const std::size_t storedA = EncodeLzss(a).size();
  const std::size_t plainB = EncodeLzss(newB).size();
  const std::size_t smallestA = EncodeLzssSmallest(a).size();
  const std::size_t smallestB = EncodeLzssSmallest(newB).size();
  Bytes edited = a;
  edited.insert(edited.end(), newB.begin(), newB.end());
  const std::size_t merged = EncodeLzssSmallest(edited).size();
  ASSERT_LT(smallestA, storedA);
  ASSERT_LT(smallestB, plainB);
  Bytes pixels = a;
  pixels.insert(pixels.end(), b.begin(), b.end());
  const Bytes list = EncodedChunkList(pixels, {5120, 5120}, false);
  const std::size_t dataStart = 4 + 4 * 2;
  ASSERT_LT(list.size(), dataStart + smallestA + smallestB);  // the edit makes the data grow
  // One chunk's directory is 4 bytes shorter, and its data start there.
  const std::size_t mergedRoom = merged - 4;
  ASSERT_LT(mergedRoom, smallestA + smallestB - 1);

  struct Case {
    const char* what;
    std::size_t room;        // bytes of chunk data the block has room for, from dataStart
    std::size_t compressed;  // chunks compressed anew; 0 when refused
    std::size_t chunks;      // stored afterwards
    bool smallest;           // in the fewest bytes
  };
  const Case cases[] = {
      {"room for A as stored and B as EncodeLzss gives it", storedA + plainB, 1, 2, false},
      {"room for A as stored and B in the fewest bytes", storedA + smallestB, 1, 2, true},
      {"room for both in the fewest bytes", smallestA + smallestB, 2, 2, true},
      {"a byte less: both merged into one", smallestA + smallestB - 1, 1, 1, true},
      {"a byte less than merged", mergedRoom - 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    Bytes game = PrFile({{3, list}});
    const std::size_t blocker = PrBlockStart(3) + dataStart + c.room;
    PutLe16(game, PrBlockStart(1), 1);
    PutLe24(game, PrBlockStart(1) + 4, static_cast<uint32_t>(blocker - PrBlockStart(1)));
    PutBytes(game, blocker, LiteralChunk({1, 2, 3, 4}));
    EditedPicture edit = Original(game, "PR_003.BMP");
    ASSERT_EQ(edit.indexes.size(), pixels.size());
    std::copy(newB.begin(), newB.end(), edit.indexes.begin() + 5120);
    const FileSet edits = Edit("PR_003.BMP", edit);
    const PackOutcome outcome = Pack(game, edits);
    const PictureReport& report = ReportOf(outcome, "PR_003.BMP");
    EXPECT_EQ(outcome.refused, c.compressed == 0) << c.what << ": " << Said(outcome, "PR_003.BMP");
    if (outcome.refused) {
      EXPECT_EQ(report.refusal.code, RefusalCode::NoRoomInPlace) << c.what;
      EXPECT_EQ(report.refusal.needed, merged) << c.what;
      EXPECT_EQ(report.refusal.needed, report.refusal.room + 1) << c.what;
      continue;
    }
    EXPECT_EQ(report.stored.compressed, c.compressed) << c.what;
    EXPECT_EQ(report.stored.chunkCount, c.chunks) << c.what;
    EXPECT_EQ(report.stored.smallest, c.smallest) << c.what;
    EXPECT_EQ(report.stored.merged, c.chunks == 1 ? 2u : 0u) << c.what;
    // Chunk A is unchanged: whatever its stored form, it decodes as before; slot 1 is untouched.
    ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
  }
}

TEST(PackPrBin, TheBytesPastTheLastChunkOfABlockAreItsRoom) {
  // Slot 3's block holds bytes past its chunks that no reader reads; a noisy edit grows its data
  // over them.
  const Bytes list = EncodedChunkList(CountingPixels(22528), {22528}, false);
  Bytes game = PrFile({{3, list}});
  for (std::size_t at = PrBlockStart(3) + list.size(); at < PrBlockStart(4); ++at) {
    game[at] = static_cast<uint8_t>(at * 7);
  }
  EditedPicture noise = Original(game, "PR_003.BMP");
  for (std::size_t i = 0; i < 8000; ++i) noise.indexes[i] = static_cast<uint8_t>((i * i) % 251);
  const FileSet edits = Edit("PR_003.BMP", noise);
  const PackOutcome outcome = Pack(game, edits);
  ASSERT_FALSE(outcome.refused) << Said(outcome, "PR_003.BMP");
  std::size_t reached = 0;
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) {
    EXPECT_TRUE(first >= PrBlockStart(3) && last < PrBlockStart(4)) << first;
    reached = std::max(reached, last);
  }
  EXPECT_GT(reached, PrBlockStart(3) + list.size());  // the data took bytes past the old chunks
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackPrBin, RefusesWhatTheSlotCannotHold) {
  const Bytes game = PrGame();
  EditedPicture noise = Original(game, "PR_003.BMP");
  noise.indexes = NoisePixels(noise.indexes.size(), 9);
  const PackOutcome tooLarge = Pack(game, Edit("PR_003.BMP", noise));
  EXPECT_EQ(ReportOf(tooLarge, "PR_003.BMP").refusal.code, RefusalCode::NoRoomInPlace);
  EXPECT_FALSE(ReportOf(tooLarge, "PR_003.BMP").refusal.sprite);
}

TEST(PackPrBin, AnIndexPastTheSixteenColoursIsTheColourOfItsEntry) {
  // An 8-bit file of a 16-colour picture: index 16 is a colour of the file's own table.
  const Bytes game = PrGame();
  const EditedPicture original = Original(game, "PR_000.BMP");
  EditedPicture wide = original;
  wide.colours.resize(256, PaletteEntry{0, 0, 0, 255});
  wide.colours[16] = wide.colours[7];
  wide.indexes[3] = 16;
  const FileSet alike = Edit("PR_000.BMP", wide, 8);
  const PackOutcome taken = Pack(game, alike);
  ASSERT_FALSE(taken.refused) << Said(taken, "PR_000.BMP");
  EditedPicture expected = original;
  expected.indexes[3] = 7;
  ExpectRoundTrip(game, taken.packed, Edit("PR_000.BMP", expected, 4), OutputBmp);

  wide.colours[16] = {1, 2, 3, 255};  // no colour of the picture's
  const PackOutcome refused = Pack(game, Edit("PR_000.BMP", wide, 8));
  const Refusal& refusal = ReportOf(refused, "PR_000.BMP").refusal;
  EXPECT_EQ(refusal.code, RefusalCode::ColourOutsidePalette) << Said(refused, "PR_000.BMP");
  EXPECT_EQ(std::make_tuple(refusal.x, refusal.y, refusal.count), std::make_tuple(3, 0, 1u));
  EXPECT_TRUE(refusal.fromTable);
  const PackOutcome mapped = Pack(game, Edit("PR_000.BMP", wide, 8), {.mapToNearest = true});
  ASSERT_FALSE(mapped.refused) << Said(mapped, "PR_000.BMP");
  EXPECT_EQ(ReportOf(mapped, "PR_000.BMP").mappedPixels, 1u);
  // With --palette the table would be the palette, and it has more colours than the picture.
  const PackOutcome stored = Pack(game, Edit("PR_000.BMP", wide, 8), {.replacePalette = true});
  EXPECT_EQ(ReportOf(stored, "PR_000.BMP").refusal.code, RefusalCode::IndexBeyondPalette);
}

// ---- TB.BIN

TEST(PackTbBin, PixelsAndColoursGoStraightIntoTheirPlaces) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, TbColourTableStart(21), StoredPalette256());
  EditedPicture edit = Original(game, "TB_015.BMP");
  edit.indexes = NoisePixels(edit.indexes.size(), 10);
  edit.colours[200] = {5, 6, 7, 255};
  const FileSet edits = Edit("TB_015.BMP", edit);
  const PackOutcome outcome = Pack(game, edits, {.replacePalette = true});
  ASSERT_FALSE(outcome.refused) << Said(outcome, "TB_015.BMP");
  for (const auto& [first, last] : DifferingRanges(game, outcome.packed)) {
    const bool pixels = first >= TbPictureStart(21) && last < TbPictureStart(21) + 120 * 576;
    const bool table = first >= TbColourTableStart(21) && last < TbColourTableStart(22);
    EXPECT_TRUE(pixels || table) << first;
  }
  ExpectRoundTrip(game, outcome.packed, edits, OutputBmp);
}

TEST(PackTbBin, AFileThatCannotBeHadIsRefusedWithWhyAsItWasGiven) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, TbColourTableStart(21), StoredPalette256());
  const GameCatalog catalog = CatalogGameFile(game);
  const Bytes noPicture = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'};
  std::vector<GivenPicture> given = GivenFrom(catalog, {{"TB_003.png", noPicture}});
  // A file that the system could not read: the command line gives its failure as it met it.
  const Refusal unreadable{.code = RefusalCode::EditNotReadable, .systemError = {.code = 13}};
  given.push_back({.picture = 5, .fileName = "TB_005.BMP", .refusal = unreadable});
  const PackOutcome outcome = PackGameFile(game, catalog, std::move(given));
  ASSERT_TRUE(outcome.refused);
  const Refusal& notPng = ReportOf(outcome, "TB_003.png").refusal;
  EXPECT_EQ(notPng.code, RefusalCode::EditUnreadable);
  EXPECT_EQ(notPng.readProblem, ReadPng(noPicture).problem);
  EXPECT_EQ(notPng.readProblem.code, ReadProblemCode::PngNotPng);
  const Refusal& notRead = ReportOf(outcome, "TB_005.BMP").refusal;
  EXPECT_EQ(notRead.code, RefusalCode::EditNotReadable);
  EXPECT_EQ(notRead.systemError, (SystemError{.code = 13}));
}

}  // namespace
