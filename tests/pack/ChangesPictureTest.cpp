// The changes picture of an edit (pack --show), decoded from its PNG file and compared pixel for
// pixel with what the edit and its refusal give: the pixels that made the refusal in the colours
// of their kinds, the changed ones in their own colours, the others dimmed.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "extract/TbBinLayout.h"
#include "png/DecodePng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/PackFixtures.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

EditedPicture Original(const Bytes& game, const std::string& name) {
  const FileSet files = ConvertInMemory(game, OutputBmp);
  return ReadPicture(name, files.at(name));
}

// The pixels of a changes picture, red, green and blue each.
std::vector<Rgb> ChangesPixels(const std::vector<uint8_t>& png) {
  const DecodedPng decoded = DecodePng(png, 1u << 20);
  EXPECT_EQ(decoded.fault, PngDecodeFault::None) << decoded.message;
  std::vector<Rgb> pixels;
  for (std::size_t i = 0; i + 4 <= decoded.samples.size(); i += 4) {
    pixels.push_back({decoded.samples[i + 2], decoded.samples[i + 1], decoded.samples[i]});
  }
  return pixels;
}

// The colour of an opaque entry as the changes picture shows it: at full colour where it changed,
// else dimmed to a quarter over a dark grey.
Rgb Shown(const PaletteEntry& entry, bool changed) {
  const auto dim = [&](uint8_t c) { return static_cast<uint8_t>(changed ? c : 0x40 + c / 4); };
  return {dim(entry.red), dim(entry.green), dim(entry.blue)};
}

constexpr Rgb kMagenta{0xFF, 0x00, 0xFF};
constexpr Rgb kCyan{0x00, 0xFF, 0xFF};
constexpr Rgb kYellow{0xFF, 0xFF, 0x00};

TEST(ChangesPicture, ASpriteEditRefusedForItsPixelsShowsThem) {
  // Tiles of 4 x 3 in a stride of 10: tile 2's pixel (12, 0) comes from the sheet byte that gives
  // tile 0's pixel (0, 1); no tile covers (100, 100); tile 1 covers (6, 1) alone.
  const Bytes layout = SpriteLayoutHeader(
      {4, 3, 10, 1, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}, {0, 8 * 8}, {16 * 2, 8 * 1}}});
  const Bytes game = FcFile({SpriteRecord(layout, CountingPixels(240, 1), 4096)});
  const EditedPicture original = Original(game, "FC_000.BMP");
  EditedPicture edit = original;
  const auto at = [](std::size_t x, std::size_t y) { return y * 224 + x; };
  for (const std::size_t pixel : {at(6, 1), at(100, 100), at(12, 0)}) edit.indexes[pixel] ^= 0x55;

  const PackOutcome outcome =
      Pack(game, {{"FC_000.BMP", EncodeIndexedBmp(edit, 8)}}, {.show = true});
  const PictureReport& report = ReportOf(outcome, "FC_000.BMP");
  ASSERT_EQ(report.refusal.code, RefusalCode::PixelUncovered);
  EXPECT_EQ(report.changedPixels, 3u);
  EXPECT_EQ(std::make_tuple(report.changedBox.left, report.changedBox.top, report.changedBox.right,
                            report.changedBox.bottom),
            std::make_tuple(6, 0, 100, 100));

  const std::map<std::size_t, Rgb> marked = {
      {at(100, 100), kMagenta}, {at(12, 0), kCyan}, {at(0, 1), kCyan}};
  const std::vector<Rgb> shown = ChangesPixels(report.changesPng);
  ASSERT_EQ(shown.size(), edit.indexes.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto mark = marked.find(i);
    const Rgb expected =
        mark != marked.end() ? mark->second : Shown(edit.colours[edit.indexes[i]], i == at(6, 1));
    ASSERT_EQ(shown[i], expected) << "pixel (" << i % 224 << ", " << i / 224 << ")";
  }
}

TEST(ChangesPicture, ColoursThePaletteLacksAreMarkedAndAnAcceptedEditHasNoMarks) {
  Bytes game(kTbBinSize, 0);
  PutBytes(game, TbColourTableStart(21), StoredPalette256());
  const EditedPicture original = Original(game, "TB_015.BMP");
  EditedPicture edit = original;
  // Entry 200 of the file's own table is a colour the palette lacks; entry 7 is the palette's.
  edit.colours[200] = {5, 6, 7, 255};
  edit.indexes[10] = 200;
  edit.indexes[11] = 200;
  edit.indexes[130] = 7;
  const PackOutcome outcome =
      Pack(game, {{"TB_015.BMP", EncodeIndexedBmp(edit, 8)}}, {.show = true});
  const PictureReport& refused = ReportOf(outcome, "TB_015.BMP");
  ASSERT_EQ(refused.refusal.code, RefusalCode::ColourOutsidePalette);
  const std::vector<Rgb> shown = ChangesPixels(refused.changesPng);
  ASSERT_EQ(shown.size(), edit.indexes.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Rgb expected = i == 10 || i == 11 ? kYellow
                                            : Shown(original.colours[edit.indexes[i]],
                                                    edit.indexes[i] != original.indexes[i]);
    ASSERT_EQ(shown[i], expected) << i;
  }
  ASSERT_EQ(original.indexes[130], 0);  // the file's pixels are all zero
  EXPECT_EQ(refused.changedPixels, 3u);

  // The same edit without the strange colour is taken, and shows what it changed, unmarked.
  edit.indexes[10] = original.indexes[10];
  edit.indexes[11] = original.indexes[11];
  const PackOutcome taken = Pack(game, {{"TB_015.BMP", EncodeIndexedBmp(edit, 8)}}, {.show = true});
  const PictureReport& rebuilt = ReportOf(taken, "TB_015.BMP");
  ASSERT_EQ(rebuilt.verdict, PackVerdict::Rebuilt);
  const std::vector<Rgb> now = ChangesPixels(rebuilt.changesPng);
  for (std::size_t i = 0; i < now.size(); ++i) {
    ASSERT_EQ(now[i], Shown(original.colours[edit.indexes[i]], i == 130)) << i;
  }
  // Without --show, no picture is drawn.
  EXPECT_TRUE(ReportOf(Pack(game, {{"TB_015.BMP", EncodeIndexedBmp(edit, 8)}}), "TB_015.BMP")
                  .changesPng.empty());
}

}  // namespace
