/*
 * Runs the converter and the packer in memory and compares what they give, for the packer's tests.
 * Pack catalogues a game file, pairs its pictures with the edits by name and hands both to the
 * packer; ExpectRoundTrip converts the original and the packed file and compares the two sets of
 * pictures. Conversions share the global converterState and testHost, and each resets the host
 * first, so the files are copied out before the next one runs. Failures are reported to the
 * GoogleTest test that is running.
 */
#include "tests/pack/PackTestSupport.h"

#include <gtest/gtest.h>

#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "pack/edits/ReadEditedPicture.h"
#include "tests/support/GameFileBuilder.h"
#include "tests/support/TestHost.h"

FileSet ConvertInMemory(const Bytes& game, int32_t outputFormat) {
  ResetTestHost();
  converterState.outputFormat = outputFormat;
  SetTestInput(game, static_cast<int64_t>(game.size()));
  ExtractFile();
  return FileSet(testHost.files.begin(), testHost.files.end());
}

Bytes EncodeIndexedBmp(const EditedPicture& picture, int bitCount) {
  const auto width = static_cast<uint32_t>(picture.width);
  const auto height = static_cast<uint32_t>(picture.height);
  const uint32_t colours = bitCount == 8 ? 256 : 16;
  // Rounds the row up to whole 4-byte words: 5 pixels at 4 bits are 20 bits, (20 + 31) / 32 is 1
  // word, so 4 bytes.
  const uint32_t rowBytes = (width * static_cast<uint32_t>(bitCount) + 31) / 32 * 4;
  const uint32_t dataOffset = 54 + 4 * colours;
  // The zeros matter: row padding, the compression field and unused colour entries are not written
  // later, and the 4-bit rows are built by OR into them.
  Bytes bmp(dataOffset + rowBytes * height, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  PutLe32(bmp, 10, dataOffset);
  PutLe32(bmp, 14, 40);
  PutLe32(bmp, 18, width);
  PutLe32(bmp, 22, height);
  PutLe16(bmp, 26, 1);
  PutLe16(bmp, 28, static_cast<uint32_t>(bitCount));
  PutLe32(bmp, 46, colours);
  for (std::size_t i = 0; i < picture.colours.size() && i < colours; ++i) {
    const PaletteEntry& c = picture.colours[i];
    PutBytes(bmp, 54 + 4 * i, {c.blue, c.green, c.red, c.alpha});
  }
  for (uint32_t row = 0; row < height; ++row) {
    // Row 0 goes last in the file: with 3 rows it lands in stored row 2.
    uint8_t* out = bmp.data() + dataOffset + rowBytes * (height - 1 - row);
    const uint8_t* in = picture.indexes.data() + std::size_t{width} * row;
    for (uint32_t x = 0; x < width; ++x) {
      if (bitCount == 8) {
        out[x] = in[x];
      } else {
        // The even pixel takes the high four bits and the odd one the low four, so indexes 1 and 2
        // give 0x12. Indexes must be 0 to 15 here.
        out[x / 2] = static_cast<uint8_t>(out[x / 2] | (x % 2 == 0 ? in[x] << 4 : in[x]));
      }
    }
  }
  return bmp;
}

void PrintTo(const ReadProblem& problem, std::ostream* out) {
  *out << "code " << static_cast<int>(problem.code) << ": " << ReadProblemText(problem);
}

EditedPicture ReadPicture(const std::string& name, const Bytes& bytes) {
  // The files of the tests are named as convert names them: ".png", or ".BMP".
  const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  EditedPictureFile read =
      ReadEditedPicture(png ? PictureFileForm::Png : PictureFileForm::Bmp, bytes);
  EXPECT_EQ(read.problem, ReadProblem{}) << name;
  return read.picture;
}

// The result follows the catalog's order. Edits whose names match no picture are left out
// silently, and a picture edited in both forms gives two entries, BMP first.
std::vector<GivenPicture> GivenFrom(const GameCatalog& catalog, const FileSet& edits,
                                    const JudgeOptions& options) {
  std::vector<GivenPicture> given;
  for (std::size_t p = 0; p < catalog.pictures.size(); ++p) {
    for (const PictureFileForm form : {PictureFileForm::Bmp, PictureFileForm::Png}) {
      const auto edit =
          edits.find(PictureName(kindPrefixTable[catalog.kind], catalog.pictures[p].index, form));
      if (edit == edits.end()) continue;
      // p is the place in the catalog, not the number in the file name. A reading problem is
      // passed on with the edit and fails no test here.
      given.push_back(
          {static_cast<int32_t>(p), edit->first, ReadEditedPicture(form, edit->second), options});
    }
  }
  return given;
}

PackOutcome Pack(const Bytes& game, const FileSet& edits, const JudgeOptions& options) {
  const GameCatalog catalog = CatalogGameFile(game);
  return PackGameFile(game, catalog, GivenFrom(catalog, edits, options));
}

// The reference points into outcome, which must outlive it. With no match it refers to a static
// empty report, so the caller can go on after the failure.
const PictureReport& ReportOf(const PackOutcome& outcome, const std::string& name) {
  for (const PictureReport& report : outcome.reports) {
    if (report.fileName == name) return report;
  }
  ADD_FAILURE() << "no report for " << name;
  static const PictureReport none{};
  return none;
}

std::string Said(const PackOutcome& outcome, const std::string& name) {
  FileKind kind = KindUnknown;
  for (int32_t k = 0; k < kKindCount; ++k) {
    if (name.rfind(kindPrefixTable[k], 0) == 0) kind = static_cast<FileKind>(k);
  }
  return ReportDetail(ReportOf(outcome, name), kind);
}

namespace {

const Bytes* EditFor(const FileSet& edits, const std::string& name) {
  const std::string stem = name.substr(0, name.find('.'));
  for (const char* extension : {".BMP", ".png"}) {
    const auto edit = edits.find(stem + extension);
    if (edit != edits.end()) return &edit->second;
  }
  return nullptr;
}

}  // namespace

void ExpectRoundTrip(const Bytes& original, const Bytes& packed, const FileSet& edits,
                     int32_t outputFormat) {
  const FileSet before = ConvertInMemory(original, outputFormat);
  const FileSet after = ConvertInMemory(packed, outputFormat);
  ASSERT_EQ(after.size(), before.size());
  std::size_t editsSeen = 0;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    ASSERT_NE(now, after.end()) << name;
    const Bytes* edit = EditFor(edits, name);
    if (edit == nullptr) {
      // EXPECT_TRUE on the comparison, and not EXPECT_EQ, keeps the bytes of whole files out of a
      // failure message.
      EXPECT_TRUE(now->second == bytes) << name << " changed, though it was not edited";
      continue;
    }
    ++editsSeen;
    const EditedPicture want = ReadPicture(name, *edit);
    const EditedPicture got = ReadPicture(name, now->second);
    EXPECT_EQ(got.width, want.width) << name;
    EXPECT_EQ(got.height, want.height) << name;
    EXPECT_TRUE(got.indexes == want.indexes)
        << name << ": its colour indexes are not the edited ones";
    for (std::size_t i = 0; i < got.colours.size() && i < want.colours.size(); ++i) {
      const PaletteEntry& w = want.colours[i];
      const PaletteEntry& g = got.colours[i];
      EXPECT_TRUE(w.blue == g.blue && w.green == g.green && w.red == g.red && w.alpha == g.alpha)
          << name << ": colour " << i << " is not the edited one";
    }
  }
  EXPECT_EQ(editsSeen, edits.size()) << "an edit matched no picture";
}

std::vector<std::pair<std::size_t, std::size_t>> DifferingRanges(const Bytes& a, const Bytes& b) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    // Extends the last range when it ended one byte earlier: differences at 3, 4 and 7 give {3, 4}
    // and {7, 7}.
    if (!ranges.empty() && ranges.back().second + 1 == i) {
      ranges.back().second = i;
    } else {
      ranges.emplace_back(i, i);
    }
  }
  return ranges;
}
