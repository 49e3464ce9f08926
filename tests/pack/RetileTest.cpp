// pack --retile: a sprite whose tiles cannot show its edit is given a new tiling, and the record
// that comes out is read by a plain reader of the format (ReadReferenceSprites), not by the
// converter's walk that the packer checks itself with: its sprite must be the edit pixel for pixel,
// its plain picture what it is to be, and every byte of the file outside the record as it was.
#include <gtest/gtest.h>

#include <functional>

#include "core/Bytes.h"
#include "pack/retile/ArrangeInBands.h"
#include "pack/retile/CoverWithTiles.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/PackFixtures.h"
#include "tests/support/ReferenceSprite.h"

namespace {

constexpr int32_t kWidth = 224;  // FC.BIN's sprites
constexpr int32_t kHeight = 192;
constexpr std::size_t kRecordLength = 8192;

EditedPicture Original(const Bytes& game, const std::string& name) {
  return ReadPicture(name, ConvertInMemory(game, OutputBmp).at(name));
}

FileSet Edit(const std::string& name, const EditedPicture& picture) {
  return {{name, EncodeIndexedBmp(picture, 8)}};
}

void Paint(EditedPicture& picture, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t seed) {
  const Bytes noise = NoisePixels(static_cast<std::size_t>(w * h), seed);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      picture.indexes[static_cast<std::size_t>((y0 + y) * picture.width + x0 + x)] =
          static_cast<uint8_t>(noise[static_cast<std::size_t>(y * w + x)] | 1);
    }
  }
}

// The record to re-tile: tiles of 4 x 3 in a sheet of stride 90 below a plain picture of one strip,
// 24 of them side by side in the sprite's first rows. 90 is no multiple of 4: the 23rd tile, at
// sheet column 88, runs on by 2 bytes into the rows below, so pixel (90, 0) is sheet byte (0, 1)
// and (90, 2) is (92, 0). The header's bytes that the converter does not read are not zero.
Bytes TiledRecord(std::size_t length) {
  SpriteLayout layout{4, 3, 90, 1, {}};
  for (uint32_t k = 0; k < 24; ++k) layout.placements.push_back({16 * 4 * k, 0});
  Bytes header = SpriteLayoutHeader(layout);
  for (std::size_t at : {0u, 3u, 5u, 12u, 20u, 27u, 30u, 34u, 36u, 47u, 1000u}) {
    header[at] = static_cast<uint8_t>(0xA0 + at % 64);
  }
  return SpriteRecord(header, CountingPixels(1440 + 2 * 3 * 90, 1), length);
}

// A record of another tile size, 24 x 16, which the file offers when 4 x 3 tiles are too many.
Bytes OtherSizeRecord() {
  return SpriteRecord(SpriteLayoutHeader({24, 16, 96, 0, {{16 * 100, 8 * 100}}}),
                      CountingPixels(96 * 16, 40), 4096);
}

struct Retiled {
  PackOutcome outcome;
  ReferenceSprite record;  // the first record of the packed file, read the plain way
};

Retiled PackRetiled(const Bytes& game, const FileSet& edits) {
  Retiled retiled{Pack(game, edits, {.retile = true}), {}};
  if (!retiled.outcome.refused) {
    retiled.record = ReadReferenceSprites(retiled.outcome.packed, kWidth, kHeight).at(0);
  }
  return retiled;
}

// The edits of the table, of the sprite (FC_000) and its plain picture (FC_001) as they are.
using MakeEdits = std::function<void(EditedPicture& sprite, EditedPicture& plain)>;

TEST(Retile, ASpriteWhoseTilesCannotShowTheEditIsGivenNewOnes) {
  const Bytes game = FcFile({TiledRecord(kRecordLength), OtherSizeRecord()});
  const EditedPicture sprite = Original(game, "FC_000.BMP");
  const EditedPicture plain = Original(game, "FC_001.BMP");
  struct Case {
    const char* what;
    MakeEdits edit;
    RefusalCode without;  // the refusal without --retile
    uint32_t tileWidth;   // of the new tiling
    uint32_t tileHeight;
  };
  const Case cases[] = {
      {"a pixel outside every tile",
       [](EditedPicture& s, EditedPicture&) { s.indexes[100 * kWidth + 100] = 77; },
       RefusalCode::PixelUncovered, 4, 3},
      {"two pixels of one sheet byte given two colours",
       [](EditedPicture& s, EditedPicture&) { s.indexes[90] = 77; },
       RefusalCode::PixelsShareSheetByte, 4, 3},
      {"the sprite and its plain picture both edited",
       [](EditedPicture& s, EditedPicture& p) {
         s.indexes[150 * kWidth + 3] = 78;
         Paint(p, 10, 2, 40, 8, 3);
       },
       RefusalCode::PixelUncovered, 4, 3},
      {"more than 244 tiles of the record's size, of noise, which no two tiles share",
       [](EditedPicture& s, EditedPicture&) { Paint(s, 100, 100, 72, 48, 5); },
       RefusalCode::PixelUncovered, 24, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditedPicture spriteEdit = sprite;
    EditedPicture plainEdit = plain;
    c.edit(spriteEdit, plainEdit);
    FileSet edits = Edit("FC_000.BMP", spriteEdit);
    if (plainEdit.indexes != plain.indexes) edits.merge(Edit("FC_001.BMP", plainEdit));

    // Without the option nothing changes: the refusal of today, and nothing to write.
    const PackOutcome refused = Pack(game, edits);
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.packed.empty());
    EXPECT_EQ(ReportOf(refused, "FC_000.BMP").refusal.code, c.without);

    const Retiled retiled = PackRetiled(game, edits);
    ASSERT_FALSE(retiled.outcome.refused) << Said(retiled.outcome, "FC_000.BMP");
    const PictureReport& report = ReportOf(retiled.outcome, "FC_000.BMP");
    EXPECT_TRUE(report.retiling.retiled);
    EXPECT_EQ(report.retiling.wasTiles, 24u);
    EXPECT_EQ(std::make_pair(report.retiling.tileWidth, report.retiling.tileHeight),
              std::make_pair(c.tileWidth, c.tileHeight));
    EXPECT_LE(report.retiling.tiles, 244u);
    ASSERT_TRUE(retiled.record.sound);
    EXPECT_TRUE(retiled.record.sprite == spriteEdit.indexes) << "the sprite is not the edit";
    EXPECT_TRUE(retiled.record.plain == plainEdit.indexes) << "the plain picture is not kept";
    if (edits.size() == 2) {
      EXPECT_EQ(ReportOf(retiled.outcome, "FC_001.BMP").verdict, PackVerdict::Rebuilt);
    }

    // Of the record only the tile count and size, the placements and the chunk list change: the
    // colour table, the stride, the plain strips and every unread byte of the header stay, and
    // the record keeps its length and the file all its other bytes.
    const Bytes& packed = retiled.outcome.packed;
    EXPECT_TRUE(std::equal(game.begin(), game.begin() + 1024 + 6, packed.begin()));
    EXPECT_TRUE(
        std::equal(game.begin() + 1024 + 12, game.begin() + 1024 + 48, packed.begin() + 1024 + 12));
    const std::size_t placementsEnd = 1024 + 48 + 4 * report.retiling.tiles;
    EXPECT_TRUE(std::equal(
        game.begin() + static_cast<long>(std::max<std::size_t>(placementsEnd, 1024 + 48 + 4 * 24)),
        game.begin() + 2048,
        packed.begin() +
            static_cast<long>(std::max<std::size_t>(placementsEnd, 1024 + 48 + 4 * 24))));
    for (std::size_t k = 0; k < report.retiling.tiles; ++k) {
      EXPECT_EQ(packed[1024 + 48 + 4 * k] & 0x0F, 0) << "tile " << k << ": x has a fraction";
      EXPECT_EQ(packed[1024 + 50 + 4 * k] & 0x07, 0) << "tile " << k << ": y has a fraction";
    }
    EXPECT_EQ(retiled.record.length, kRecordLength);
    for (const auto& [first, last] : DifferingRanges(game, packed)) {
      EXPECT_LT(last, kRecordLength) << "bytes " << first << " to " << last << " changed";
    }
    ExpectRoundTrip(game, packed, edits, OutputBmp);
  }
}

TEST(Retile, ASpriteWhoseTilesCanShowTheEditKeepsThem) {
  const Bytes game = FcFile({TiledRecord(kRecordLength)});
  EditedPicture sprite = Original(game, "FC_000.BMP");
  sprite.indexes[1 * kWidth + 5] ^= 0x10;  // under a tile, from a sheet byte of its own
  const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", sprite), {.retile = true});
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_000.BMP");
  EXPECT_FALSE(ReportOf(outcome, "FC_000.BMP").retiling.retiled);
  EXPECT_TRUE(std::equal(game.begin() + 1024, game.begin() + 2048, outcome.packed.begin() + 1024))
      << "the layout changed";
}

TEST(Retile, ATilingThatNoTileSizeOfTheFileCanHoldIsRefused) {
  // Only the record's own 4 x 3 tiles: 18 x 16 of them for the block alone.
  const Bytes game = FcFile({TiledRecord(kRecordLength)});
  EditedPicture sprite = Original(game, "FC_000.BMP");
  Paint(sprite, 100, 100, 72, 48, 5);
  const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", sprite), {.retile = true});
  EXPECT_TRUE(outcome.refused);
  const Refusal& refusal = ReportOf(outcome, "FC_000.BMP").refusal;
  EXPECT_EQ(refusal.code, RefusalCode::NoTilingFits) << Said(outcome, "FC_000.BMP");
  EXPECT_EQ(refusal.value, 1u);  // one tile size tried
  EXPECT_GT(refusal.retiling.tiles, 244u);
  EXPECT_EQ(refusal.retiling.tileWidth, 4u);
}

// A record of tiles of 24 x 16 in a stride of 96, one of them placed, in 4096 bytes: room for 2034
// bytes of chunk data.
Bytes BigTiledRecord() {
  return SpriteRecord(SpriteLayoutHeader({24, 16, 96, 1, {{0, 0}}}), CountingPixels(2 * 96 * 16, 3),
                      4096);
}

// Dots 30 pixels apart, too far for two to share a tile of 24 x 16, each then a tile mostly of
// colour 0: their sheet holds ten times the bytes that tiles of 4 x 3 need.
TEST(Retile, AnotherRecordsTileSizeIsTakenWhereOnlyItsTilingFitsTheRoom) {
  const Bytes game = FcFile({BigTiledRecord(), TiledRecord(kRecordLength)});
  EditedPicture edit = Original(game, "FC_000.BMP");
  for (int32_t y = 40; y < 190; y += 30) {
    for (int32_t x = 10; x < 220; x += 30)
      edit.indexes[static_cast<std::size_t>(y * kWidth + x)] = 9;
  }
  const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", edit), {.retile = true});
  ASSERT_FALSE(outcome.refused) << Said(outcome, "FC_000.BMP");
  const Retiling& retiling = ReportOf(outcome, "FC_000.BMP").retiling;
  EXPECT_EQ(std::make_pair(retiling.tileWidth, retiling.tileHeight), std::make_pair(4u, 3u));
  EXPECT_EQ(std::make_pair(retiling.wasTileWidth, retiling.wasTileHeight),
            std::make_pair(24u, 16u));
  EXPECT_TRUE(ReadReferenceSprites(outcome.packed, kWidth, kHeight).at(0).sprite == edit.indexes);
  // Its own tiles alone would not fit.
  const PackOutcome alone =
      Pack(FcFile({BigTiledRecord()}), Edit("FC_000.BMP", edit), {.retile = true});
  const Refusal& refusal = ReportOf(alone, "FC_000.BMP").refusal;
  EXPECT_EQ(refusal.code, RefusalCode::NoRoomInPlace) << Said(alone, "FC_000.BMP");
  EXPECT_EQ(refusal.retiling.tileWidth, 24u);
}

// Paints the first count pixels, in row order, of a block 64 pixels wide at (x0, y0) with noise.
EditedPicture WithNoise(const EditedPicture& picture, int32_t x0, int32_t y0, int32_t count,
                        uint32_t seed) {
  EditedPicture edit = picture;
  const Bytes noise = NoisePixels(static_cast<std::size_t>(count), seed);
  for (int32_t i = 0; i < count; ++i) {
    edit.indexes[static_cast<std::size_t>((y0 + i / 64) * edit.width + x0 + i % 64)] =
        static_cast<uint8_t>(noise[static_cast<std::size_t>(i)] | 1);
  }
  return edit;
}

// The new sheet of a 4096-byte record, whose room is 4096 less the colour table and layout, the
// directory of one chunk and its end entry, and the 2 bytes that no end entry can give. Noise is
// painted where no tile lies, a pixel more at a time near the edge, until an edit's data fill the
// room exactly, and one needs a byte more.
TEST(Retile, TheNewSheetMayFillTheRecordsRoomExactlyAndNotOneByteMore) {
  constexpr std::size_t kRoom = 4096 - 2048 - 12 - 2;
  const Bytes game = FcFile({TiledRecord(4096)});
  const EditedPicture sprite = Original(game, "FC_000.BMP");
  bool filled = false;
  bool overByOne = false;
  for (uint32_t seed = 1; seed <= 4 && !(filled && overByOne); ++seed) {
    // The first count refused, to a row.
    int32_t edge = 64;
    while (!Pack(game, Edit("FC_000.BMP", WithNoise(sprite, 20, 60, edge, seed)), {.retile = true})
                .refused) {
      edge += 64;
      ASSERT_LT(edge, 64 * 60) << "the room never ran out";
    }
    for (int32_t count = edge - 192; count <= edge + 64; ++count) {
      const EditedPicture edit = WithNoise(sprite, 20, 60, count, seed);
      const PackOutcome outcome = Pack(game, Edit("FC_000.BMP", edit), {.retile = true});
      const PictureReport& report = ReportOf(outcome, "FC_000.BMP");
      if (!outcome.refused) {
        EXPECT_EQ(report.retiling.room, kRoom);
        ASSERT_LE(report.stored.dataBytes, kRoom);
        if (report.stored.dataBytes < kRoom) continue;
        filled = true;
        EXPECT_TRUE(ReadReferenceSprites(outcome.packed, kWidth, kHeight).at(0).sprite ==
                    edit.indexes);
        continue;
      }
      ASSERT_EQ(report.refusal.code, RefusalCode::NoRoomInPlace) << Said(outcome, "FC_000.BMP");
      EXPECT_EQ(report.refusal.room, kRoom);
      EXPECT_TRUE(report.refusal.retiling.retiled);
      EXPECT_TRUE(outcome.packed.empty());
      overByOne = overByOne || report.refusal.needed == kRoom + 1;
    }
  }
  EXPECT_TRUE(filled) << "no edit filled the room exactly";
  EXPECT_TRUE(overByOne) << "no edit needed one byte more than the room";
}

// ---- the pieces

bool Covers(const TileSpot& tile, const TileGeometry& g, std::size_t pixel) {
  const auto x = static_cast<int32_t>(pixel % static_cast<std::size_t>(g.pictureWidth));
  const auto y = static_cast<int32_t>(pixel / static_cast<std::size_t>(g.pictureWidth));
  return x >= tile.x && x < tile.x + g.tileWidth && y >= tile.y && y < tile.y + g.tileHeight;
}

TEST(RetilePieces, TheCoverTakesTheFewestTilesAnywhereInsideThePicture) {
  const TileGeometry g{40, 30, 8, 6};
  struct Block {
    int32_t x, y, width, height;
  };
  struct Case {
    const char* what;
    std::vector<Block> painted;  // blocks of colour 1
    std::size_t tiles;
  };
  const Case cases[] = {
      {"nothing painted", {}, 0},
      {"one pixel", {{17, 11, 1, 1}}, 1},
      {"a block of a tile's size off every grid line", {{13, 7, 8, 6}}, 1},
      {"two such blocks off each other's grid lines: two tiles, where the best grid takes four",
       {{2, 3, 8, 6}, {23, 17, 8, 6}},
       2},
      {"the last pixel of the last row: a tile that ends there", {{39, 29, 1, 1}}, 1},
      {"two islands far apart", {{1, 1, 2, 2}, {35, 25, 1, 1}}, 2},
      {"a line across the picture", {{0, 15, 40, 1}}, 5},
      {"a block of three tiles by two, and a pixel beside it", {{3, 4, 24, 12}, {27, 9, 1, 1}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes indexes(40 * 30, 0);
    for (const Block& b : c.painted) {
      for (int32_t y = b.y; y < b.y + b.height; ++y) {
        std::fill_n(indexes.begin() + y * 40 + b.x, b.width, uint8_t{1});
      }
    }
    const std::vector<TileSpot> tiles = CoverWithTiles(indexes, g);
    EXPECT_EQ(tiles.size(), c.tiles);
    for (const TileSpot& tile : tiles) {
      EXPECT_TRUE(tile.x >= 0 && tile.y >= 0 && tile.x + g.tileWidth <= g.pictureWidth &&
                  tile.y + g.tileHeight <= g.pictureHeight)
          << "a tile at (" << tile.x << ", " << tile.y << ") runs past the picture";
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      if (indexes[i] == 0) continue;
      EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(),
                              [&](const TileSpot& t) { return Covers(t, g, i); }))
          << "pixel " << i << " is covered by no tile";
    }
  }
}

TEST(RetilePieces, ABandsLastTileAgreesWithTheTilesItSharesBytesWithOrIsAFiller) {
  // Stride 10, tiles 4 x 3: bands of three, the third running on by 2 bytes.
  const TileGeometry g{40, 30, 4, 3};
  ASSERT_EQ(ShapeOfBands(10, 4).tilesPerBand, 3);
  ASSERT_EQ(ShapeOfBands(10, 4).runOn, 2);
  ASSERT_EQ(ShapeOfBands(12, 4).runOn, 0);
  const std::vector<TileSpot> cover = {{0, 0},  {8, 0},  {16, 0}, {24, 0},
                                       {0, 10}, {8, 10}, {16, 10}};
  const Bytes flat(40 * 30, 7);                 // one colour: every tile agrees with every other
  const Bytes noise = NoisePixels(40 * 30, 9);  // no two tiles agree
  struct Case {
    const char* what;
    const Bytes& indexes;
    std::size_t fillers;
  };
  const Case cases[] = {{"one colour", flat, 0}, {"noise", noise, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ArrangedTile> order = ArrangeInBands(cover, c.indexes, g, 10);
    std::size_t fillers = 0;
    std::vector<std::pair<int32_t, int32_t>> placed;
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (!order[k].filler) {
        placed.emplace_back(order[k].spot.x, order[k].spot.y);
        continue;
      }
      ++fillers;
      EXPECT_EQ(k % 3, 2u) << "a filler outside a band's last place";
      ASSERT_LT(k + 1, order.size()) << "a filler that nothing covers";
      EXPECT_EQ(std::make_pair(order[k + 1].spot.x, order[k + 1].spot.y),
                std::make_pair(order[k].spot.x, order[k].spot.y));
    }
    EXPECT_EQ(fillers, c.fillers);
    std::vector<std::pair<int32_t, int32_t>> wanted;
    for (const TileSpot& t : cover) wanted.emplace_back(t.x, t.y);
    std::sort(placed.begin(), placed.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(placed, wanted) << "every tile of the cover once";
  }
}

}  // namespace
