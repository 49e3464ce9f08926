// JudgeEdit: which edited pictures are unchanged, changed or refused, and the palette they give.
#include <gtest/gtest.h>

#include <tuple>

#include "pack/judge/JudgeEdit.h"

namespace {

// A 4 x 2 picture of colorCount colours whose entry i is (i, 2i, 3i) and, for translucent pictures,
// of alpha 2i (entry 0 fully transparent).
CatalogPicture Picture(int32_t colorCount, bool translucent) {
  CatalogPicture picture{};
  picture.fault = Fault::None;
  picture.width = 4;
  picture.height = 2;
  picture.colorCount = colorCount;
  picture.indexes = {0, 1, 2, 3, 3, 2, 1, 15};
  for (int i = 0; i < 256; ++i) {
    picture.palette.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i),
                                  static_cast<uint8_t>(3 * i),
                                  translucent ? static_cast<uint8_t>(2 * i) : uint8_t{255}};
  }
  return picture;
}

// The picture as convert writes it: its indexes and its whole palette.
EditedPicture AsWritten(const CatalogPicture& picture) {
  EditedPicture edit;
  edit.width = picture.width;
  edit.height = picture.height;
  edit.indexes = picture.indexes;
  edit.colours.assign(picture.palette.entries, picture.palette.entries + picture.colorCount);
  return edit;
}

TEST(JudgeEdit, TheFileAsConvertWroteItIsUnchanged) {
  const CatalogPicture picture = Picture(256, true);
  const EditJudgement judgement = JudgeEdit(picture, AsWritten(picture), false);
  EXPECT_EQ(judgement.verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, TellsPixelsFromPaletteAndGivesThePaletteToStore) {
  const CatalogPicture picture = Picture(256, false);
  EditedPicture edit = AsWritten(picture);
  edit.indexes[7] = 200;
  EditJudgement judgement = JudgeEdit(picture, edit, false);
  EXPECT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_TRUE(judgement.pixelsChanged);
  EXPECT_FALSE(judgement.paletteChanged);
  EXPECT_EQ(judgement.indexes[7], 200);

  edit = AsWritten(picture);
  edit.colours.resize(10);  // an editor that keeps only the colours in use
  edit.colours[9] = {1, 1, 1, 128};
  judgement = JudgeEdit(picture, edit, false);
  EXPECT_TRUE(judgement.paletteChanged);
  EXPECT_FALSE(judgement.pixelsChanged);
  EXPECT_EQ(judgement.palette.entries[9].alpha, 128);
  EXPECT_EQ(judgement.palette.entries[200].red, picture.palette.entries[200].red);
}

TEST(JudgeEdit, ATableWithoutAlphaKeepsThePicturesAlpha) {
  const CatalogPicture picture = Picture(256, true);
  EditedPicture edit = AsWritten(picture);
  for (PaletteEntry& colour : edit.colours) colour.alpha = 0;
  edit.alphaGiven = false;
  EXPECT_EQ(JudgeEdit(picture, edit, false).verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, ColoursPastTheFirst16OfA16ColourPictureAreNotItsOwn) {
  const CatalogPicture picture = Picture(16, false);
  EditedPicture edit = AsWritten(picture);
  edit.colours.resize(256, PaletteEntry{9, 9, 9, 9});  // saved as an 8-bit file
  EXPECT_EQ(JudgeEdit(picture, edit, false).verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, RefusesWhatCannotBePutBack) {
  const CatalogPicture opaque = Picture(256, false);
  const CatalogPicture sixteen = Picture(16, false);
  CatalogPicture damaged = opaque;
  damaged.fault = Fault::ChunkPastInput;
  EditedPicture otherSize = AsWritten(opaque);
  otherSize.width = 8;
  otherSize.height = 1;
  EditedPicture tooManyColours = AsWritten(sixteen);
  tooManyColours.colours.resize(256);
  tooManyColours.indexes[0] = 16;
  EditedPicture oddAlpha = AsWritten(opaque);
  oddAlpha.colours[3].alpha = 99;
  struct Case {
    const char* what;
    const CatalogPicture& original;
    const EditedPicture& edit;
    Refusal refusal;
  };
  const Case cases[] = {
      {"a damaged original", damaged, AsWritten(opaque),
       {.code = RefusalCode::OriginalDamaged, .fault = Fault::ChunkPastInput}},
      {"another size", opaque, otherSize,
       {.code = RefusalCode::SizeDiffers,
        .width = 8,
        .height = 1,
        .pictureWidth = 4,
        .pictureHeight = 2}},
      {"a 17th colour in a 16-colour picture", sixteen, tooManyColours,
       {.code = RefusalCode::IndexBeyondPalette, .value = 16, .colorCount = 16}},
      {"an odd alpha", opaque, oddAlpha, {.code = RefusalCode::OddAlpha, .value = 3, .alpha = 99}},
  };
  for (const Case& c : cases) {
    const Refusal& want = c.refusal;
    const EditJudgement judgement = JudgeEdit(c.original, c.edit, false);
    EXPECT_EQ(judgement.verdict, EditVerdict::Refused) << c.what;
    const Refusal& got = judgement.refusal;
    EXPECT_EQ(got.code, want.code) << c.what;
    EXPECT_EQ(got.fault, want.fault) << c.what;
    EXPECT_EQ(std::make_tuple(got.width, got.height, got.pictureWidth, got.pictureHeight),
              std::make_tuple(want.width, want.height, want.pictureWidth, want.pictureHeight))
        << c.what;
    EXPECT_EQ(std::make_tuple(got.value, got.alpha, got.colorCount),
              std::make_tuple(want.value, want.alpha, want.colorCount))
        << c.what;
  }
}

// The picture flattened as convert writes its 24-bit BMP over a background (blue, green, red),
// read as a truecolour file without alpha.
EditedPicture Flattened(const CatalogPicture& picture, const uint8_t (&background)[3]) {
  EditedPicture edit;
  edit.form = EditedForm::Truecolour;
  edit.alphaGiven = false;
  edit.width = picture.width;
  edit.height = picture.height;
  for (const uint8_t index : picture.indexes) {
    const PaletteEntry& entry = picture.palette.entries[index];
    const unsigned colour[3] = {entry.blue, entry.green, entry.red};
    for (int c = 0; c < 3; ++c) {
      edit.truecolour.push_back(static_cast<uint8_t>(
          ((255u - entry.alpha) * background[c] + colour[c] * entry.alpha) / 255));
    }
    edit.truecolour.push_back(255);
  }
  return edit;
}

TEST(JudgeEdit, TruecolourWithoutAlphaOfABlendedPictureIsTakenOnlyAsConvertWroteIt) {
  const CatalogPicture picture = Picture(256, true);
  // Any background it was converted over, not only the default white.
  for (const auto& background :
       {std::to_array<uint8_t>({255, 255, 255}), std::to_array<uint8_t>({30, 200, 10})}) {
    const uint8_t colour[3] = {background[0], background[1], background[2]};
    EXPECT_EQ(JudgeEdit(picture, Flattened(picture, colour), false).verdict,
              EditVerdict::Unchanged);
    EditedPicture edited = Flattened(picture, colour);
    edited.truecolour[12] ^= 0x40;
    // Not even with --nearest: which entry a blended colour came from cannot be told.
    const EditJudgement judgement = JudgeEdit(picture, edited, true);
    EXPECT_EQ(judgement.verdict, EditVerdict::Refused);
    EXPECT_EQ(judgement.refusal.code, RefusalCode::FlattenedTranslucent);
  }
}

// The picture as an editor saves it in truecolour: each pixel's palette colour, with its alpha
// when alphaGiven, else with 255 as the readers give it.
EditedPicture AsTruecolour(const CatalogPicture& picture, bool alphaGiven) {
  EditedPicture edit;
  edit.form = EditedForm::Truecolour;
  edit.alphaGiven = alphaGiven;
  edit.width = picture.width;
  edit.height = picture.height;
  for (const uint8_t index : picture.indexes) {
    const PaletteEntry& entry = picture.palette.entries[index];
    edit.truecolour.insert(edit.truecolour.end(), {entry.blue, entry.green, entry.red,
                                                   alphaGiven ? entry.alpha : uint8_t{255}});
  }
  return edit;
}

void Paint(EditedPicture& edit, std::size_t pixel, const PaletteEntry& colour) {
  const uint8_t bytes[4] = {colour.blue, colour.green, colour.red, colour.alpha};
  std::copy(bytes, bytes + 4, edit.truecolour.begin() + static_cast<long>(4 * pixel));
}

TEST(JudgeEdit, TruecolourPixelsKeepTheirIndexWhereItHasTheirColourElseTakeTheLowest) {
  CatalogPicture picture = Picture(256, false);
  PaletteEntry* entries = picture.palette.entries;
  entries[9] = entries[4];                                                // the same colour twice
  entries[6] = {entries[2].blue, entries[2].green, entries[2].red, 254};  // differs in alpha only
  picture.indexes = {0, 1, 2, 9, 3, 6, 1, 15};
  EXPECT_EQ(JudgeEdit(picture, AsTruecolour(picture, true), false).verdict, EditVerdict::Unchanged);
  EXPECT_EQ(JudgeEdit(picture, AsTruecolour(picture, false), false).verdict,
            EditVerdict::Unchanged);

  EditedPicture edit = AsTruecolour(picture, true);
  Paint(edit, 0, entries[9]);
  Paint(edit, 7, entries[6]);
  EditJudgement judgement = JudgeEdit(picture, edit, false);
  EXPECT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_FALSE(judgement.paletteChanged);
  EXPECT_EQ(judgement.mappedPixels, 0u);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{4, 1, 2, 9, 3, 6, 1, 6}));

  // Without alpha, entries 2 and 6 are one colour: pixel 5 keeps 6, pixel 7 takes 2.
  edit = AsTruecolour(picture, false);
  Paint(edit, 7, {entries[6].blue, entries[6].green, entries[6].red, 255});
  judgement = JudgeEdit(picture, edit, false);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{0, 1, 2, 9, 3, 6, 1, 2}));
}

TEST(JudgeEdit, AFullyTransparentPixelTakesATransparentEntryWhateverItsChannels) {
  const CatalogPicture picture = Picture(256, true);  // entries 0 and 128 have alpha 0
  EditedPicture edit = AsTruecolour(picture, true);
  Paint(edit, 0, {9, 9, 9, 0});  // its entry 0 is transparent: kept
  Paint(edit, 1, {9, 9, 9, 0});  // its entry 1 is not: the lowest transparent entry
  const EditJudgement judgement = JudgeEdit(picture, edit, false);
  ASSERT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{0, 0, 2, 3, 3, 2, 1, 15}));
}

TEST(JudgeEdit, ColoursOutsideThePaletteAreRefusedOrMappedToTheNearest) {
  CatalogPicture picture = Picture(16, false);
  PaletteEntry* entries = picture.palette.entries;
  entries[4] = {100, 100, 100, 255};
  entries[5] = {102, 100, 100, 255};
  picture.indexes = {0, 1, 2, 3, 5, 2, 1, 15};
  EditedPicture edit = AsTruecolour(picture, true);
  Paint(edit, 2, entries[20]);           // entry 20 is not one of a 16-colour picture's
  Paint(edit, 4, {101, 100, 100, 255});  // as near to 4 as to its own 5
  Paint(edit, 5, {101, 100, 100, 255});  // as near to 4 as to 5: the lower
  Paint(edit, 6, {100, 100, 100, 251});  // alpha counts: entry 4
  EditJudgement judgement = JudgeEdit(picture, edit, false);
  EXPECT_EQ(judgement.verdict, EditVerdict::Refused);
  const Refusal& first = judgement.refusal;
  EXPECT_EQ(first.code, RefusalCode::ColourOutsidePalette);
  EXPECT_EQ(std::make_tuple(first.x, first.y, first.count), std::make_tuple(2, 0, std::size_t{4}));
  EXPECT_EQ(std::make_tuple(first.colour.red, first.colour.green, first.colour.blue),
            std::make_tuple(entries[20].red, entries[20].green, entries[20].blue));
  EXPECT_TRUE(first.alphaGiven);

  judgement = JudgeEdit(picture, edit, true);
  ASSERT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_EQ(judgement.mappedPixels, 4u);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{0, 1, 15, 3, 5, 4, 4, 15}));

  // A file without alpha names the colour alone; one pixel is the only one.
  edit = AsTruecolour(picture, false);
  Paint(edit, 7, {1, 2, 250, 255});
  judgement = JudgeEdit(picture, edit, false);
  const Refusal& only = judgement.refusal;
  EXPECT_EQ(only.code, RefusalCode::ColourOutsidePalette);
  EXPECT_EQ(std::make_tuple(only.x, only.y, only.count), std::make_tuple(3, 1, std::size_t{1}));
  EXPECT_EQ(std::make_tuple(only.colour.red, only.colour.green, only.colour.blue),
            std::make_tuple(uint8_t{250}, uint8_t{2}, uint8_t{1}));
  EXPECT_FALSE(only.alphaGiven);
}

}  // namespace
