// The words of the packer's reports, as v4conv prints them: the other tests look at the fields,
// this one at what a person reads for them.
#include <gtest/gtest.h>

#include "pack/PackReport.h"

namespace {

// Each case pairs the fields of a Refusal with its full sentence, which fixes the fields that a
// code uses and the way its figures are worded. A change of wording in RefusalText has to be made
// here too.
TEST(PackReportText, RefusalsSayWhatIsWrongWithTheirFigures) {
  struct Case {
    Refusal refusal;
    FileKind kind;
    const char* words;
  };
  // Colours are given blue first but printed red first: {20, 40, 60, 255} becomes #3C2814, as 60
  // is 3C, 40 is 28 and 20 is 14 in hexadecimal. Palette refusals say the alpha only where
  // alphaGiven is set. Shortfalls are worked out by the text itself: 4079 needed against room for
  // 4078 gives 1 byte, 300000 against a largest span of 280000 gives 20000, and 600000 against
  // 579584 gives 20416.
  const Case cases[] = {
      {{.code = RefusalCode::ColourOutsidePalette,
        .x = 2,
        .y = 0,
        .colour = {20, 40, 60, 255},
        .alphaGiven = true,
        .count = 4},
       KindPR,
       "its pixel (2, 0) is #3C2814 with alpha 255, which is no colour of the picture's palette, "
       "and 4 pixels in all are of colours outside it: paint with the palette's colours, or pack "
       "with --nearest to give such pixels the nearest colour of the palette"},
      {{.code = RefusalCode::ColourOutsidePalette,
        .x = 3,
        .y = 1,
        .colour = {1, 2, 250, 255},
        .count = 1},
       KindPR,
       "its pixel (3, 1) is #FA0201, which is no colour of the picture's palette, and it is the "
       "only such pixel: paint with the palette's colours, or pack with --nearest to give such "
       "pixels the nearest colour of the palette"},
      {{.code = RefusalCode::TableShared, .otherPicture = 1},
       KindFC,
       "it changes the colour table that it shares with FC_001, which was not given and would "
       "change with it: give the pictures that share a colour table the same colours"},
      {{.code = RefusalCode::NoRoomInPlace, .needed = 4079, .room = 4078, .sprite = true},
       KindFC,
       "its new chunk data, 4079 bytes, are 1 byte over the 4078 bytes that the record has room "
       "for"},
      {{.code = RefusalCode::NoUnusedSpace, .needed = 300000, .room = 0, .largest = 280000},
       KindBK,
       "its new package, 300000 bytes, another entry shares its place, and the archive has no "
       "unused space that large: unused space is bytes outside every entry that are zero, from a "
       "2048-byte boundary on (bytes outside the entries that are not zero are kept, since the "
       "game may read them), and the largest span of it holds 280000 bytes, 20000 bytes too "
       "few"},
      {{.code = RefusalCode::PixelPastStoredBytes, .x = 5, .y = 0, .count = 1, .stored = 0},
       KindBK,
       "pixel (5, 0) is one of a picture for which the game file stores no bytes at all (the "
       "converter shows what an earlier picture left there), so it must stay as it was"},
      {{.code = RefusalCode::ColourOutsidePalette,
        .x = 3,
        .y = 1,
        .colour = {1, 2, 250, 255},
        .count = 9,
        .paletteAsked = true},
       KindTB,
       "its pixel (3, 1) is #FA0201, which is no colour of the picture's palette, and 9 pixels in "
       "all are of colours outside it: --palette needs an indexed file (a PNG of a palette, an "
       "8-bit or 4-bit BMP), whose colour table it stores, and this file has a colour for each "
       "pixel instead: save it indexed, paint with the palette's colours, or pack with --nearest "
       "to give such pixels the nearest colour of the palette"},
      {{.code = RefusalCode::PixelsShareSheetByte,
        .x = 12,
        .y = 0,
        .otherX = 0,
        .otherY = 1,
        .count = 3,
        .alsoAt = {{13, 0, 1, 1}, {14, 0, 2, 1}}},
       KindFC,
       "pixels (12, 0) and (0, 1) are stored in one byte of the sprite sheet, so they must have "
       "the same colour; 3 such pairs in all differ, (13, 0) with (1, 1) and (14, 0) with (2, 1) "
       "among them; pack with --retile to give the sprite new tiles that show the edit"},
      {{.code = RefusalCode::PixelUncovered, .x = 100, .y = 7, .value = 0, .count = 1},
       KindBU,
       "pixel (100, 7) is covered by no tile of the sprite, so it must stay colour 0; pack with "
       "--retile to give the sprite new tiles that show the edit"},
      {{.code = RefusalCode::NoRoomInPlace,
        .needed = 5000,
        .room = 4990,
        .sprite = true,
        .retiling =
            {.retiled = true, .tiles = 31, .tileWidth = 16, .tileHeight = 8, .sheetRows = 90}},
       KindFC,
       "with a new tiling of 31 tiles of 16 x 8 in 90 sheet rows, its new chunk data, 5000 bytes, "
       "are 10 bytes over the 4990 bytes that the record has room for"},
      {{.code = RefusalCode::NoTilingFits,
        .value = 3,
        .retiling = {.tiles = 260, .tileWidth = 32, .tileHeight = 16}},
       KindBU,
       "a new tiling would need more than the 244 tiles that a sprite's layout holds with each of "
       "the 3 tile sizes of the file: the fewest, 260 tiles of 32 x 16"},
      {{.code = RefusalCode::NoTilingFits,
        .value = 1,
        .needed = 600000,
        .room = 579584,
        .retiling = {.tiles = 200, .tileWidth = 64, .tileHeight = 64}},
       KindBU,
       "a new tiling of 200 tiles of 64 x 64 would need a sheet of 600000 bytes, 20416 bytes over "
       "the 579584 bytes that the converter decodes a sheet into"},
      {{.code = RefusalCode::StoredWithOther, .otherPicture = 0},
       KindFC,
       "its pixels are stored in one package with FC_000's, which cannot be put back"},
      {{.code = RefusalCode::OddAlpha, .value = 3, .alpha = 99},
       KindTB,
       "colour 3 has alpha 99, which the game cannot store: below 255 its alpha goes in steps of "
       "2 (use 98 or 100)"},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalText(c.refusal, c.kind), c.words);
}

TEST(PackReportText, AFileThatCannotBeHadIsSaidInTheReadersOrTheSystemsWords) {
  // EditUnreadable is for a file whose content the reader rejects, and the words after the colon
  // come from the code in readProblem. EditNotReadable, further down, is for a file that the
  // system would not hand over.
  EXPECT_EQ(RefusalText({.code = RefusalCode::EditUnreadable,
                         .readProblem = {.code = ReadProblemCode::PngEndsEarly}},
                        KindTB),
            "it is not a readable PNG file: the file ends before its last row");
  EXPECT_EQ(RefusalText({.code = RefusalCode::BothForms, .directory = "edits"}, KindTB),
            "both are in edits: keep the one to put back");
  // The system's failure is said in the words of the program that met it.
  UseSystemErrorWords(
      [](const SystemError& error) { return "the system's code " + std::to_string(error.code); });
  const std::string said =
      RefusalText({.code = RefusalCode::EditNotReadable, .systemError = {.code = 13}}, KindTB);
  // The function set above outlives the call that set it and would word later texts of the same
  // process, so it is taken out before the check; the text made with it is already kept in said.
  UseSystemErrorWords(nullptr);
  EXPECT_EQ(said, "it cannot be read: the system's code 13");
}

// One report is carried from rebuilt through unchanged to refused. Each step overwrites only some
// fields, so the steps depend on their order, and values left from an earlier step show what a
// verdict leaves out of its text.
TEST(PackReportText, ARebuiltPictureSaysWhereItsDataWent) {
  PictureReport report;
  report.verdict = PackVerdict::Rebuilt;
  report.mappedPixels = 12;
  report.paletteStored = true;
  // EntryMoved makes the text name the new offset, in hexadecimal, and the reason for the move:
  // with sharedPlace false, that the package, grown from 3000 to 3100 bytes, does not fit before
  // the next entry. The smallest flag adds the words about the fewest bytes.
  report.stored = {.place = PixelPlace::EntryMoved,
                   .compressed = 1,
                   .chunkCount = 3,
                   .smallest = true,
                   .dataBytes = 1000,
                   .wasDataBytes = 900,
                   .packageBytes = 3100,
                   .wasPackageBytes = 3000,
                   .movedTo = 0x2E000,
                   .sharedPlace = false};
  // changedPixels is still 0 here, so the text starts with the mapped pixels. No mood is passed,
  // which gives the wording of work already done.
  EXPECT_EQ(ReportDetail(report, KindBK),
            "12 pixels mapped to the nearest colour of the palette; palette stored anew; pixels "
            "stored anew: 1 of 3 chunks compressed anew in the fewest bytes, chunk data of 1000 "
            "bytes (was 900), package of 3100 bytes (was 3000) moved to offset 0x2E000 (it does "
            "not fit before the next entry)");
  // A dry run speaks of what would be done; the pixels changed lead.
  report.changedPixels = 1234;
  report.changedBox = {10, 20, 57, 40};
  // Picture 5 is another picture, named BK_005 through the kind passed to ReportDetail. Its 40
  // pixels are told apart from the 1234 because its own stored bytes stay the same.
  report.leftoverChanges = {{.picture = 5, .pixels = 40}};
  EXPECT_EQ(ReportDetail(report, KindBK, ReportMood::WouldBe),
            "1234 pixels changed in (10, 20)-(57, 40); 12 pixels mapped to the nearest colour of "
            "the palette; palette would be stored anew; pixels would be stored anew: 1 of 3 "
            "chunks compressed anew in the fewest bytes, chunk data of 1000 bytes (was 900), "
            "package of 3100 bytes (was 3000) would be moved to offset 0x2E000 (it does not fit "
            "before the next entry); BK_005 shows what it leaves in the pixel buffer: 40 of its "
            "pixels would change as convert shows them, and the bytes that the file stores for it "
            "would stay as they are");
  report.leftoverChanges.clear();
  // Neither mappedPixels nor changedBox is reset: the 12 mapped pixels are still reported, after
  // the words for the kept bytes, while the box goes unsaid with changedPixels at 0.
  report.verdict = PackVerdict::Unchanged;
  report.changedPixels = 0;
  report.paletteStored = false;
  report.stored = {};
  EXPECT_EQ(ReportDetail(report, KindBK),
            "its original bytes are kept; 12 pixels mapped to the nearest colour of the palette");
  // A refusal for room says what changed, as a rebuilt picture does; other refusals do not.
  report.verdict = PackVerdict::Refused;
  // mappedPixels is still 12, yet the refused text does not speak of it; only the changed pixels
  // and their box follow the reason.
  report.changedPixels = 65556;
  report.changedBox = {0, 0, 639, 447};
  // Assigning a whole Refusal resets the fields not named. With sprite unset and KindPR the text
  // speaks of the room of its block, where the sprite cases of the first test speak of the record.
  report.refusal = {.code = RefusalCode::NoRoomInPlace, .needed = 4079, .room = 4078};
  EXPECT_EQ(ReportDetail(report, KindPR),
            "its new chunk data, 4079 bytes, are 1 byte over the 4078 bytes that its block has "
            "room for; 65556 pixels changed in (0, 0)-(639, 447)");
  // The 65556 pixels and their box are still in the report, so their absence from this text is
  // what the check shows.
  report.refusal = {.code = RefusalCode::GivenTwice};
  EXPECT_EQ(ReportDetail(report, KindPR), "the same picture is given twice");
}

TEST(PackReportText, ARetiledSpriteSaysWhatItsNewTilingIs) {
  PictureReport report;
  report.verdict = PackVerdict::Rebuilt;
  // The tile size is 16 x 16 before and after, so the text gives only the old counts of tiles and
  // sheet rows. The 6000 bytes stored below stay within the room of 6130.
  report.retiling = {.retiled = true,
                     .tiles = 40,
                     .wasTiles = 30,
                     .tileWidth = 16,
                     .tileHeight = 16,
                     .wasTileWidth = 16,
                     .wasTileHeight = 16,
                     .sheetRows = 176,
                     .wasSheetRows = 144,
                     .room = 6130};
  // With merged at 2 the text says that 2 chunks became one, in place of a count of chunks
  // compressed; chunkCount is the 1 that remains. InPlace ends the text without an offset.
  report.stored = {.place = PixelPlace::InPlace,
                   .compressed = 1,
                   .chunkCount = 1,
                   .smallest = true,
                   .dataBytes = 6000,
                   .wasDataBytes = 5000,
                   .merged = 2};
  EXPECT_EQ(ReportDetail(report, KindFC),
            "re-tiled: 40 tiles of 16 x 16 (was 30) in 176 sheet rows (was 144), with room for "
            "6130 bytes of chunk data; pixels stored anew: its 2 chunks merged into one in the "
            "fewest bytes, chunk data of 6000 bytes (was 5000), in place");
  // The old size now differs from the new 16 x 16, which makes the text open with the reason for
  // taking a tile size from other records.
  report.retiling.wasTileWidth = 4;
  report.retiling.wasTileHeight = 3;
  const std::string otherSize = ReportDetail(report, KindFC);
  // rfind from position 0 can match only there, so this is a test for a prefix: 0 when the text
  // starts with these words, npos otherwise. What follows the tile counts is not checked here.
  EXPECT_EQ(otherSize.rfind("re-tiled with the tile size of other records of the file, as its own "
                            "4 x 3 gives no tiling that fits: 40 tiles of 16 x 16 (was 30)",
                            0),
            0u)
      << otherSize;
}

TEST(PackReportText, AProblemOfTheCheckNamesThePicture) {
  // asEdited is left false, so the sentence says as it was; the case below sets it and gets as
  // edited.
  EXPECT_EQ(CheckProblemText({.code = CheckCode::IndexesDiffer, .picture = 3}, KindTB),
            "TB_003: the rebuilt file would not give it back as it was: its colour indexes would "
            "differ");
  // Picture numbers are printed as three hexadecimal digits, so 0x1F becomes 01F. For NowSkipped
  // the fault supplies the words after the last colon.
  EXPECT_EQ(CheckProblemText({.code = CheckCode::NowSkipped,
                              .picture = 0x1F,
                              .asEdited = true,
                              .fault = Fault::ChunkPastInput},
                             KindBK),
            "BK_01F: the rebuilt file would not give it back as edited: it would be skipped: a "
            "compressed chunk runs past the bytes read");
}

}  // namespace
