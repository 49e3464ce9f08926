// JudgeEdit: which edited pictures are unchanged, changed or refused, and the palette they give.
#include <gtest/gtest.h>

#include <algorithm>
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
  const EditJudgement judgement = JudgeEdit(picture, AsWritten(picture), {});
  EXPECT_EQ(judgement.verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, TellsPixelsFromPaletteAndGivesThePaletteToStoreWhenAsked) {
  const CatalogPicture picture = Picture(256, false);
  EditedPicture edit = AsWritten(picture);
  edit.indexes[7] = 200;
  EditJudgement judgement = JudgeEdit(picture, edit, {});
  EXPECT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_TRUE(judgement.pixelsChanged);
  EXPECT_FALSE(judgement.paletteChanged);
  EXPECT_EQ(judgement.indexes[7], 200);

  // With --palette, the table is stored: here an editor's that keeps only the colours in use.
  edit = AsWritten(picture);
  edit.colours.resize(16);
  edit.colours[9] = {1, 1, 1, 128};
  judgement = JudgeEdit(picture, edit, {.replacePalette = true});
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
  EXPECT_EQ(JudgeEdit(picture, edit, {}).verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, ColoursPastTheFirst16OfA16ColourPictureAreNotItsOwn) {
  const CatalogPicture picture = Picture(16, false);
  EditedPicture edit = AsWritten(picture);
  edit.colours.resize(256, PaletteEntry{9, 9, 9, 9});  // saved as an 8-bit file
  EXPECT_EQ(JudgeEdit(picture, edit, {}).verdict, EditVerdict::Unchanged);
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
    JudgeOptions options;
    Refusal refusal;
  };
  const Case cases[] = {
      {"a damaged original",
       damaged,
       AsWritten(opaque),
       {},
       {.code = RefusalCode::OriginalDamaged, .fault = Fault::ChunkPastInput}},
      {"another size",
       opaque,
       otherSize,
       {},
       {.code = RefusalCode::SizeDiffers,
        .width = 8,
        .height = 1,
        .pictureWidth = 4,
        .pictureHeight = 2}},
      {"a 17th colour in a 16-colour picture, its table stored",
       sixteen,
       tooManyColours,
       {.replacePalette = true},
       {.code = RefusalCode::IndexBeyondPalette, .value = 16, .colorCount = 16}},
      {"an odd alpha, its table stored",
       opaque,
       oddAlpha,
       {.replacePalette = true},
       {.code = RefusalCode::OddAlpha, .value = 3, .alpha = 99}},
  };
  for (const Case& c : cases) {
    const Refusal& want = c.refusal;
    const EditJudgement judgement = JudgeEdit(c.original, c.edit, c.options);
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
    EXPECT_EQ(JudgeEdit(picture, Flattened(picture, colour), {}).verdict, EditVerdict::Unchanged);
    EditedPicture edited = Flattened(picture, colour);
    edited.truecolour[12] ^= 0x40;
    // Not even with --nearest: which entry a blended colour came from cannot be told.
    const EditJudgement judgement = JudgeEdit(picture, edited, {.mapToNearest = true});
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
  EXPECT_EQ(JudgeEdit(picture, AsTruecolour(picture, true), {}).verdict, EditVerdict::Unchanged);
  EXPECT_EQ(JudgeEdit(picture, AsTruecolour(picture, false), {}).verdict, EditVerdict::Unchanged);

  EditedPicture edit = AsTruecolour(picture, true);
  Paint(edit, 0, entries[9]);
  Paint(edit, 7, entries[6]);
  EditJudgement judgement = JudgeEdit(picture, edit, {});
  EXPECT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_FALSE(judgement.paletteChanged);
  EXPECT_EQ(judgement.mappedPixels, 0u);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{4, 1, 2, 9, 3, 6, 1, 6}));

  // Without alpha, entries 2 and 6 are one colour: pixel 5 keeps 6, pixel 7 takes 2.
  edit = AsTruecolour(picture, false);
  Paint(edit, 7, {entries[6].blue, entries[6].green, entries[6].red, 255});
  judgement = JudgeEdit(picture, edit, {});
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{0, 1, 2, 9, 3, 6, 1, 2}));
}

TEST(JudgeEdit, AFullyTransparentPixelTakesATransparentEntryWhateverItsChannels) {
  const CatalogPicture picture = Picture(256, true);  // entries 0 and 128 have alpha 0
  EditedPicture edit = AsTruecolour(picture, true);
  Paint(edit, 0, {9, 9, 9, 0});  // its entry 0 is transparent: kept
  Paint(edit, 1, {9, 9, 9, 0});  // its entry 1 is not: the lowest transparent entry
  const EditJudgement judgement = JudgeEdit(picture, edit, {});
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
  EditJudgement judgement = JudgeEdit(picture, edit, {});
  EXPECT_EQ(judgement.verdict, EditVerdict::Refused);
  const Refusal& first = judgement.refusal;
  EXPECT_EQ(first.code, RefusalCode::ColourOutsidePalette);
  EXPECT_EQ(std::make_tuple(first.x, first.y, first.count), std::make_tuple(2, 0, std::size_t{4}));
  EXPECT_EQ(std::make_tuple(first.colour.red, first.colour.green, first.colour.blue),
            std::make_tuple(entries[20].red, entries[20].green, entries[20].blue));
  EXPECT_TRUE(first.alphaGiven);

  judgement = JudgeEdit(picture, edit, {.mapToNearest = true});
  ASSERT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_EQ(judgement.mappedPixels, 4u);
  EXPECT_EQ(judgement.indexes, (std::vector<uint8_t>{0, 1, 15, 3, 5, 4, 4, 15}));

  // A file without alpha names the colour alone; one pixel is the only one.
  edit = AsTruecolour(picture, false);
  Paint(edit, 7, {1, 2, 250, 255});
  judgement = JudgeEdit(picture, edit, {});
  const Refusal& only = judgement.refusal;
  EXPECT_EQ(only.code, RefusalCode::ColourOutsidePalette);
  EXPECT_EQ(std::make_tuple(only.x, only.y, only.count), std::make_tuple(3, 1, std::size_t{1}));
  EXPECT_EQ(std::make_tuple(only.colour.red, only.colour.green, only.colour.blue),
            std::make_tuple(uint8_t{250}, uint8_t{2}, uint8_t{1}));
  EXPECT_FALSE(only.alphaGiven);
  EXPECT_FALSE(only.paletteAsked);
  // The refusal keeps which pixels the palette lacks, for the changes picture.
  EXPECT_EQ(judgement.outsidePalette, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(judgement.indexes, picture.indexes);

  // --palette stores an indexed file's table; a file without one is told so, and is otherwise
  // judged by its colours.
  judgement = JudgeEdit(picture, edit, {.replacePalette = true});
  EXPECT_EQ(judgement.refusal.code, RefusalCode::ColourOutsidePalette);
  EXPECT_TRUE(judgement.refusal.paletteAsked);
  EXPECT_EQ(JudgeEdit(picture, AsTruecolour(picture, false), {.replacePalette = true}).verdict,
            EditVerdict::Unchanged);
}

// The forms in which editors give back a picture's colours, indexed files among them: each is read
// as colours and matched to the palette, and none of them changes a colour of the palette.
TEST(JudgeEdit, EveryFileIsReadAsColoursAndNoColourOfThePaletteChanges) {
  // Opaque entries but 2 (alpha 100), 3 and 9 (alpha 0, of other colours) and 6 (alpha 254);
  // entry 7 has entry 1's colour. Entry 12 is translucent and no pixel shows it.
  CatalogPicture picture = Picture(256, false);
  PaletteEntry* entries = picture.palette.entries;
  entries[2].alpha = 100;
  entries[3].alpha = 0;
  entries[6].alpha = 254;
  entries[7] = entries[1];
  entries[9].alpha = 0;
  entries[12].alpha = 40;
  picture.indexes = {0, 1, 2, 3, 6, 6, 1, 15};
  CatalogPicture unusedTranslucent = picture;
  unusedTranslucent.indexes = {0, 1, 4, 5, 5, 4, 1, 15};

  // The picture saved with its table in reverse order, as an editor that sorts its colours might.
  EditedPicture reversed = AsWritten(picture);
  std::reverse(reversed.colours.begin(), reversed.colours.end());
  for (uint8_t& index : reversed.indexes) index = static_cast<uint8_t>(255 - index);
  EditedPicture repainted = reversed;
  repainted.indexes[0] = static_cast<uint8_t>(255 - 9);  // entry 9's colour
  repainted.indexes[7] = static_cast<uint8_t>(255 - 7);  // entry 7's, which is entry 1's
  // A file that keeps only alpha 0 and 255, as ImageMagick's PNG8 does: entry 2 shows opaque.
  EditedPicture twoAlphas = reversed;
  for (PaletteEntry& colour : twoAlphas.colours) colour.alpha = colour.alpha == 0 ? 0 : 255;
  // A table that shows alpha 254 as 255, as 8-bit tables and many editors do.
  EditedPicture shows255 = AsWritten(picture);
  shows255.colours[2].alpha = 100;
  shows255.colours[6].alpha = 255;
  EditedPicture truecolour255 = AsTruecolour(picture, true);
  Paint(truecolour255, 4, {entries[6].blue, entries[6].green, entries[6].red, 255});
  // A fully transparent pixel painted with entry 9's exact colour, alpha 0 included, over entry 3.
  EditedPicture transparent = AsTruecolour(picture, true);
  Paint(transparent, 3, entries[9]);
  // A 24-bit file of a picture whose translucent entries no pixel shows, a pixel repainted.
  EditedPicture flat = AsTruecolour(unusedTranslucent, false);
  Paint(flat, 2, entries[5]);
  EditedPicture flatTranslucent = flat;
  Paint(flatTranslucent, 3, {entries[12].blue, entries[12].green, entries[12].red, 255});

  struct Case {
    const char* what;
    const CatalogPicture& original;
    const EditedPicture& edit;
    JudgeOptions options;
    EditVerdict verdict;
    std::vector<uint8_t> indexes;  // when not refused
  };
  const std::vector<uint8_t> same = picture.indexes;
  const Case cases[] = {
      {"a reordered table", picture, reversed, {}, EditVerdict::Unchanged, same},
      {"a reordered table, repainted",
       picture,
       repainted,
       {},
       EditVerdict::Changed,
       {9, 1, 2, 3, 6, 6, 1, 1}},
      {"only alpha 0 and 255", picture, twoAlphas, {}, EditVerdict::Refused, {}},
      {"only alpha 0 and 255, with --nearest",
       picture,
       twoAlphas,
       {.mapToNearest = true},
       EditVerdict::Changed,
       {0, 1, 1, 3, 6, 6, 1, 15}},
      {"alpha 254 shown as 255 in the table", picture, shows255, {}, EditVerdict::Unchanged, same},
      {"alpha 254 shown as 255 by a pixel",
       picture,
       truecolour255,
       {},
       EditVerdict::Unchanged,
       same},
      {"an exact colour at alpha 0",
       picture,
       transparent,
       {},
       EditVerdict::Changed,
       {0, 1, 2, 9, 6, 6, 1, 15}},
      {"no alpha, the translucent entries unused",
       unusedTranslucent,
       flat,
       {},
       EditVerdict::Changed,
       {0, 1, 5, 5, 5, 4, 1, 15}},
      {"no alpha, a translucent entry's colour",
       unusedTranslucent,
       flatTranslucent,
       {},
       EditVerdict::Refused,
       {}},
  };
  for (const Case& c : cases) {
    const EditJudgement judgement = JudgeEdit(c.original, c.edit, c.options);
    EXPECT_EQ(judgement.verdict, c.verdict) << c.what;
    EXPECT_FALSE(judgement.paletteChanged) << c.what;
    if (judgement.verdict == EditVerdict::Refused) {
      EXPECT_EQ(judgement.refusal.code, RefusalCode::ColourOutsidePalette) << c.what;
      continue;
    }
    const std::vector<uint8_t>& indexes =
        judgement.pixelsChanged ? judgement.indexes : c.original.indexes;
    EXPECT_EQ(indexes, c.indexes) << c.what;
  }
  // --nearest maps the two-alpha file's entry 2 pixel to its nearest entry, and says so; the
  // translucent colour of an unused entry is no colour of a file without alpha.
  EXPECT_EQ(JudgeEdit(picture, twoAlphas, {.mapToNearest = true}).mappedPixels, 1u);
  EXPECT_EQ(JudgeEdit(unusedTranslucent, flatTranslucent, {}).refusal.count, 1u);
}

}  // namespace
