// JudgeEdit: which edited pictures are unchanged, changed or refused, and the palette they give.
#include <gtest/gtest.h>

#include "pack/JudgeEdit.h"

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
  const EditJudgement judgement = JudgeEdit(picture, AsWritten(picture));
  EXPECT_EQ(judgement.verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, TellsPixelsFromPaletteAndGivesThePaletteToStore) {
  const CatalogPicture picture = Picture(256, false);
  EditedPicture edit = AsWritten(picture);
  edit.indexes[7] = 200;
  EditJudgement judgement = JudgeEdit(picture, edit);
  EXPECT_EQ(judgement.verdict, EditVerdict::Changed);
  EXPECT_TRUE(judgement.pixelsChanged);
  EXPECT_FALSE(judgement.paletteChanged);
  EXPECT_EQ(judgement.indexes[7], 200);

  edit = AsWritten(picture);
  edit.colours.resize(10);  // an editor that keeps only the colours in use
  edit.colours[9] = {1, 1, 1, 128};
  judgement = JudgeEdit(picture, edit);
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
  EXPECT_EQ(JudgeEdit(picture, edit).verdict, EditVerdict::Unchanged);
}

TEST(JudgeEdit, ColoursPastTheFirst16OfA16ColourPictureAreNotItsOwn) {
  const CatalogPicture picture = Picture(16, false);
  EditedPicture edit = AsWritten(picture);
  edit.colours.resize(256, PaletteEntry{9, 9, 9, 9});  // saved as an 8-bit file
  EXPECT_EQ(JudgeEdit(picture, edit).verdict, EditVerdict::Unchanged);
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
    const char* problem;
  };
  const Case cases[] = {
      {"a damaged original", damaged, AsWritten(opaque),
       "cannot be decoded (a compressed chunk runs past"},
      {"another size", opaque, otherSize, "it is 8 x 1 pixels, but the picture is 4 x 2"},
      {"a 17th colour in a 16-colour picture", sixteen, tooManyColours,
       "uses colour 16, but the picture's palette holds 16 colours (0 to 15)"},
      {"an odd alpha", opaque, oddAlpha, "colour 3 has alpha 99, which the game cannot store"},
  };
  for (const Case& c : cases) {
    const EditJudgement judgement = JudgeEdit(c.original, c.edit);
    EXPECT_EQ(judgement.verdict, EditVerdict::Refused) << c.what;
    EXPECT_NE(judgement.problem.find(c.problem), std::string::npos)
        << c.what << ": " << judgement.problem;
  }
}

// The picture flattened as convert writes its 24-bit BMP over a background (blue, green, red).
EditedPicture Flattened(const CatalogPicture& picture, const uint8_t (&background)[3]) {
  EditedPicture edit;
  edit.form = EditedForm::Flattened;
  edit.width = picture.width;
  edit.height = picture.height;
  for (const uint8_t index : picture.indexes) {
    const PaletteEntry& entry = picture.palette.entries[index];
    const unsigned colour[3] = {entry.blue, entry.green, entry.red};
    for (int c = 0; c < 3; ++c) {
      edit.flattened.push_back(static_cast<uint8_t>(
          ((255u - entry.alpha) * background[c] + colour[c] * entry.alpha) / 255));
    }
  }
  return edit;
}

TEST(JudgeEdit, AFlattenedPictureIsUnchangedOnlyWhenItIsExactlyTheConvertedOne) {
  const CatalogPicture picture = Picture(256, true);
  // Any background it was converted over, not only the default white.
  for (const auto& background :
       {std::to_array<uint8_t>({255, 255, 255}), std::to_array<uint8_t>({30, 200, 10})}) {
    const uint8_t colour[3] = {background[0], background[1], background[2]};
    EXPECT_EQ(JudgeEdit(picture, Flattened(picture, colour)).verdict, EditVerdict::Unchanged);
    EditedPicture edited = Flattened(picture, colour);
    edited.flattened[10] ^= 0x40;
    const EditJudgement judgement = JudgeEdit(picture, edited);
    EXPECT_EQ(judgement.verdict, EditVerdict::Refused);
    EXPECT_NE(judgement.problem.find("convert with --format png"), std::string::npos)
        << judgement.problem;
  }
}

}  // namespace
