// The round trip on the generated sample set, for all five kinds: convert, edit pictures (pixels
// and palettes, opaque and translucent), pack, convert again. Every edited picture must come back
// as edited, every other as it was, and every byte outside the rebuilt pictures must stay as it
// was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ConverterState.h"
#include "extract/SpriteFileLayout.h"
#include "output/OutputName.h"
#include "output/WritePng.h"
#include "pack/edits/ReadPng.h"
#include "tests/pack/PackTestSupport.h"
#include "tests/support/ReferenceSprite.h"
#include "tests/support/TestHost.h"

namespace {

Bytes SampleFile(const std::string& name) {
  const char* samples = std::getenv("V4_SAMPLES");
  if (samples == nullptr) return {};
  std::ifstream in(std::string(samples) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The edited picture as an indexed PNG, written by the converter's own PNG writer.
Bytes PngOf(const EditedPicture& picture, int32_t colorCount) {
  ResetTestHost();
  converterState.imageWidth = picture.width;
  converterState.imageHeight = picture.height;
  for (std::size_t i = 0; i < picture.colours.size(); ++i)
    converterState.palette.entries[i] = picture.colours[i];
  Bytes pixels = picture.indexes;
  if (colorCount == 16) {
    for (std::size_t i = 0; i < pixels.size() / 2; ++i) {
      pixels[i] = static_cast<uint8_t>(picture.indexes[2 * i] << 4 | picture.indexes[2 * i + 1]);
    }
    pixels.resize(pixels.size() / 2);
  }
  EXPECT_EQ(WritePng(pixels.data(), "XX_", 0, colorCount), 0);
  return testHost.files.at("XX_000.png");
}

// New colours for a palette: entries 1 to 8 recoloured, and the alpha of entries 9 to 12 moved by
// two steps, still even (or opaque), so that translucent pictures stay translucent and opaque ones
// become translucent in a few entries.
void EditPalette(std::vector<PaletteEntry>& colours) {
  for (std::size_t i = 1; i <= 8 && i < colours.size(); ++i) {
    colours[i] = {static_cast<uint8_t>(colours[i].red + 40), static_cast<uint8_t>(i * 30),
                  colours[i].blue, colours[i].alpha};
  }
  for (std::size_t i = 9; i <= 12 && i < colours.size(); ++i) {
    colours[i].alpha = colours[i].alpha >= 254
                           ? uint8_t{200}
                           : static_cast<uint8_t>((colours[i].alpha + 4) & 0xFE);
  }
}

// Pixel edits that the picture's storage can take: a noisy block (the data grow) where the
// container has room for growth (BK.AFS moves packages, TB.BIN stores raw bytes), a flat one (they
// shrink) for a PR.BIN slot or a plain picture; for a sprite a recolouring that keeps colour 0, so
// that pixels that share a sheet byte stay alike and pixels that no tile covers stay 0.
void EditPixels(FileKind kind, const CatalogPicture& picture, EditedPicture& edit,
                int32_t variant) {
  const int32_t colours = picture.colorCount;
  if (picture.source == PixelSource::Tiles) {
    for (uint8_t& index : edit.indexes) {
      index =
          index == 0 ? uint8_t{0} : static_cast<uint8_t>(1 + (index * 7 + variant) % (colours - 1));
    }
    return;
  }
  const bool noisy = (kind == KindBK || kind == KindTB) && variant % 2 == 0;
  const int32_t side = std::min({edit.width, edit.height, noisy ? 160 : 48});
  uint32_t noise = 12345u + static_cast<uint32_t>(variant);
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      uint8_t& index = edit.indexes[static_cast<std::size_t>(y + edit.height - side) *
                                        static_cast<std::size_t>(edit.width) +
                                    static_cast<std::size_t>(x)];
      index =
          noisy ? static_cast<uint8_t>((noise >> 16) % static_cast<uint32_t>(colours)) : uint8_t{1};
    }
  }
}

struct Edits {
  FileSet files;
  std::vector<int32_t> pictures;  // in the catalog
};

// Edits about one picture in six (one in two of a small file): pixels, palette or both in turn. A
// palette is edited for every picture that shares its colour table, so that they agree.
Edits MakeEdits(const GameCatalog& catalog, const FileSet& converted) {
  Edits edits;
  std::vector<bool> edited(catalog.pictures.size(), false);
  int32_t chosenSoFar = 0;
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    const CatalogPicture& picture = catalog.pictures[p];
    // In BK.AFS pictures 12n + 5 have their chunks stored in reverse order, 7n + 2 an empty chunk.
    const bool small = catalog.pictures.size() < 30;
    const bool chosen =
        (small ? p % 2 == 1 : p % 12 == 1 || p % 12 == 5) || p + 1 == catalog.pictures.size();
    if (!chosen || picture.fault != Fault::None || picture.width * picture.height == 0) continue;
    const int32_t variant = chosenSoFar++;
    const bool pixels = variant % 3 != 1;
    const bool palette = variant % 3 != 0;
    for (std::size_t q = 0; q < catalog.pictures.size(); ++q) {
      const CatalogPicture& other = catalog.pictures[q];
      const bool sibling = q == p || (palette && other.paletteSite == picture.paletteSite);
      if (!sibling || edited[q] || other.width * other.height == 0) continue;
      const std::string name =
          PictureName(kindPrefixTable[catalog.kind], other.index, PictureFileForm::Png);
      EditedPicture edit = ReadPicture(name, converted.at(name));
      if (q == p && pixels) EditPixels(catalog.kind, other, edit, variant);
      if (palette) EditPalette(edit.colours);
      edits.files[name] = PngOf(edit, other.colorCount);
      edits.pictures.push_back(static_cast<int32_t>(q));
      edited[q] = true;
    }
  }
  return edits;
}

// The bytes that a picture takes in a catalog of the game file: its package (for BK.AFS with its
// entry in the table), its colour table, or its raw pixels.
void AddRangesOf(const GameCatalog& catalog, int32_t p,
                 std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  const CatalogPicture& picture = catalog.pictures[static_cast<std::size_t>(p)];
  if (picture.package >= 0) {
    const CatalogPackage& site = catalog.packages[static_cast<std::size_t>(picture.package)];
    ranges.emplace_back(site.start, std::max({site.end, site.limit, site.dataEnd}));
    if (site.entry >= 0) {
      const std::size_t record = 8 + 8 * static_cast<std::size_t>(site.entry);
      ranges.emplace_back(record, record + 8);
    }
  }
  if (picture.source == PixelSource::Raw) {
    ranges.emplace_back(picture.rawOffset, picture.rawOffset + picture.indexes.size());
  }
  const PaletteSite& table = catalog.palettes[static_cast<std::size_t>(picture.paletteSite)];
  ranges.emplace_back(table.offset, table.offset + (table.formatCode == 0x304 ? 64 : 1024));
}

class SampleRoundTrip : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!PngAvailable()) GTEST_SKIP() << "built without libpng";
    game_ = SampleFile(GetParam());
    if (game_.empty()) GTEST_SKIP() << "V4_SAMPLES does not name the sample set";
  }
  Bytes game_;
};

TEST_P(SampleRoundTrip, EditedPicturesComeBackAsEditedAndNothingElseChanges) {
  const GameCatalog catalog = CatalogGameFile(game_);
  const FileSet converted = ConvertInMemory(game_, OutputPng);
  const Edits edits = MakeEdits(catalog, converted);
  ASSERT_GE(edits.pictures.size(), 3u);

  // The palettes are edited as tables: --palette stores them.
  const PackOutcome outcome =
      PackGameFile(game_, catalog, GivenFrom(catalog, edits.files, {.replacePalette = true}));
  for (const PictureReport& report : outcome.reports) {
    EXPECT_EQ(report.verdict, PackVerdict::Rebuilt)
        << report.fileName << ": " << ReportDetail(report, catalog.kind);
  }
  for (const CheckProblem& problem : outcome.problems) {
    ADD_FAILURE() << CheckProblemText(problem, catalog.kind);
  }
  ASSERT_FALSE(outcome.refused);
  ASSERT_EQ(outcome.packed.size(), game_.size());
  ExpectRoundTrip(game_, outcome.packed, edits.files, OutputPng);

  std::vector<std::pair<std::size_t, std::size_t>> allowed;
  const GameCatalog packed = CatalogGameFile(outcome.packed);
  for (const int32_t p : edits.pictures) {
    AddRangesOf(catalog, p, allowed);
    AddRangesOf(packed, p, allowed);
  }
  for (const auto& changed : DifferingRanges(game_, outcome.packed)) {
    const std::size_t first = changed.first;
    const std::size_t last = changed.second;
    const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const auto& range) {
      return range.first <= first && last < range.second;
    });
    EXPECT_TRUE(inside) << "bytes " << first << " to " << last
                        << " changed outside the rebuilt pictures";
  }
}

TEST_P(SampleRoundTrip, TheUneditedOutputOfConvertPacksIntoAnIdenticalFile) {
  const GameCatalog catalog = CatalogGameFile(game_);
  for (const int32_t format : {OutputPng, OutputBmp}) {
    const FileSet converted = ConvertInMemory(game_, format);
    const PackOutcome outcome = PackGameFile(game_, catalog, GivenFrom(catalog, converted));
    EXPECT_EQ(outcome.reports.size(), converted.size());
    for (const PictureReport& report : outcome.reports) {
      EXPECT_EQ(report.verdict, PackVerdict::Unchanged)
          << report.fileName << ": " << ReportDetail(report, catalog.kind);
    }
    EXPECT_TRUE(outcome.packed == game_) << "format " << format;
  }
  EXPECT_TRUE(PackGameFile(game_, catalog, {}).packed == game_) << "with no pictures given";
}

// The sample set's retouches of the sprites of a file: the whole drawing of each, also where its
// tiles do not reach.
FileSet RetouchesOf(const std::string& prefix) {
  FileSet retouches;
  const char* samples = std::getenv("V4_SAMPLES");
  const std::filesystem::path folder = std::filesystem::path(samples) / "retouches";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    retouches[name] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return retouches;
}

class SampleRetouches : public SampleRoundTrip {};

// Every retouch of the file at once: refused without --retile, each for a pixel that no tile covers
// or two pixels of one sheet byte; with it, each sprite re-tiled, and each record read by the plain
// reader of the format giving the retouch pixel for pixel, every other picture as it was.
TEST_P(SampleRetouches, SpritesPaintedPastTheirTilesComeBackWithNewTiles) {
  const FileKind kind = KindOfSize(static_cast<int64_t>(game_.size()));
  const FileSet retouches = RetouchesOf(kindPrefixTable[kind]);
  ASSERT_GE(retouches.size(), 5u) << "the sample set has too few retouches of " << GetParam();
  const GameCatalog catalog = CatalogGameFile(game_);

  const PackOutcome refused = PackGameFile(game_, catalog, GivenFrom(catalog, retouches));
  for (const PictureReport& report : refused.reports) {
    const RefusalCode code = report.refusal.code;
    EXPECT_TRUE(code == RefusalCode::PixelUncovered || code == RefusalCode::PixelsShareSheetByte)
        << report.fileName << ": " << ReportDetail(report, kind);
  }

  const PackOutcome outcome =
      PackGameFile(game_, catalog, GivenFrom(catalog, retouches, {.retile = true}));
  for (const PictureReport& report : outcome.reports) {
    EXPECT_TRUE(report.retiling.retiled) << report.fileName << ": " << ReportDetail(report, kind);
  }
  ASSERT_FALSE(outcome.refused);
  const SpritePictureSize size = SpriteSizeOf(kind);
  const std::vector<ReferenceSprite> records =
      ReadReferenceSprites(outcome.packed, size.width, size.height);
  std::size_t found = 0;
  int32_t picture = 0;
  for (const ReferenceSprite& record : records) {
    const std::string name = PictureName(kindPrefixTable[kind], picture, PictureFileForm::Bmp);
    picture += record.plain.empty() ? 1 : 2;
    const auto retouch = retouches.find(name);
    if (retouch == retouches.end()) continue;
    ++found;
    ASSERT_TRUE(record.sound) << name;
    EXPECT_TRUE(record.sprite == ReadPicture(name, retouch->second).indexes)
        << name << " is not its retouch";
  }
  EXPECT_EQ(found, retouches.size());
  // Through convert, as PNG with the picture's palette (a BMP's table has no alpha), which keeps
  // a translucent picture's indexes.
  const FileSet converted = ConvertInMemory(game_, OutputPng);
  FileSet asPng;
  for (const auto& [name, bytes] : retouches) {
    const std::string png = name.substr(0, name.find('.')) + ".png";
    EditedPicture edit = ReadPicture(png, converted.at(png));
    edit.indexes = ReadPicture(name, bytes).indexes;
    asPng[png] = PngOf(edit, 256);
  }
  ExpectRoundTrip(game_, outcome.packed, asPng, OutputPng);
}

INSTANTIATE_TEST_SUITE_P(SpriteFiles, SampleRetouches, testing::Values("BU.BIN", "FC.BIN"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                           return std::string(kind.param).substr(0, 2);
                         });

INSTANTIATE_TEST_SUITE_P(AllKinds, SampleRoundTrip,
                         testing::Values("BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                           return std::string(kind.param).substr(0, 2);
                         });

}  // namespace
