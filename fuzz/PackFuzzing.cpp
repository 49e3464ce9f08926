/*
 * Packs one fuzzed edit into a small game file and compares the result with what the untouched
 * file gave. RunPackEdit splits the input into a choice byte and a picture file, has the edit read
 * and packed, then judges the outcome in stages: the report, the packed size, a full conversion,
 * and last the edited pixels through a fresh catalog. GameOf supplies the untouched file with its
 * catalog and conversion, kept between inputs. Conversion and cataloguing use the global converter
 * state, so it is reset before each of them.
 */
#include "fuzz/PackFuzzing.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "fuzz/EditedPictureCheck.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzHost.h"
#include "fuzz/PackFuzzGames.h"
#include "output/OutputName.h"
#include "pack/PackGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/edits/ReadEditedPicture.h"

namespace {

// The game file of the harness's kind, its catalog and how the converter gives its pictures: built
// once per process.
struct PackGame {
  std::vector<uint8_t> file;
  GameCatalog catalog;
  std::vector<FuzzPicture> converted;
};

// Runs the whole extractor over file, handed to the fuzz host as a single piece that points into
// it, so file must stay alive until ExtractFile returns.
std::vector<FuzzPicture> Convert(const std::vector<uint8_t>& file, FileKind kind) {
  ResetConverterState();
  FuzzInput input;
  input.size = static_cast<int64_t>(file.size());
  input.pieces.push_back({0, file.data(), file.size()});
  FuzzHostStart(input, kind);
  FUZZ_CHECK(ExtractFile() == kind, "the game file is not recognised as kind %d",
             static_cast<int>(kind));
  FUZZ_CHECK(!FuzzHostOutputOpen(), "a file was left open");
  return FuzzHostPictures();
}

// Each kind has its own slot, filled on the first call for it; later inputs get the same object,
// which they must leave unchanged because it is the reference for every comparison.
const PackGame& GameOf(FileKind kind) {
  static std::unique_ptr<PackGame> games[kKindCount];
  std::unique_ptr<PackGame>& game = games[kind];
  if (!game) {
    game = std::make_unique<PackGame>();
    game->file = PackFuzzGame(kind);
    ResetConverterState();
    game->catalog = CatalogGameFile(game->file);
    game->converted = Convert(game->file, kind);
    // RunPackEdit takes its choice modulo the number of pictures, so an empty catalog would make
    // it divide by zero.
    FUZZ_CHECK(!game->catalog.pictures.empty() &&
                   game->catalog.pictures.size() == game->converted.size(),
               "the game file has %zu pictures in its catalog, %zu converted",
               game->catalog.pictures.size(), game->converted.size());
  }
  return *game;
}

// The packer's one entry, kept here so that a change of its form touches one place.
PackOutcome PackOneEdit(const PackGame& game, GivenPicture edit) {
  std::vector<GivenPicture> given;
  given.push_back(std::move(edit));
  return PackGameFile(game.file, game.catalog, std::move(given));
}

bool SameColour(const PaletteEntry& a, const PaletteEntry& b, bool withAlpha) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red &&
         (!withAlpha || a.alpha == b.alpha);
}

// Every pixel of the packed picture has the colour that the edit gives it: the colour of its
// index in the edit's table, or its truecolour; the alpha too, when the file carries alpha. Where
// the palette lacks that exact colour, the packer's rules give it another: its colour at alpha 254
// when it shows alpha 255, a fully transparent entry when it is fully transparent, and with
// mapToNearest any entry (an indexed file's pixels as well as a truecolour file's).
void CheckEditedColours(const EditedPicture& edit, bool mapToNearest,
                        const CatalogPicture& packed) {
  // The loop below uses one i for the packed indexes and for the edit's pixels, so the sizes must
  // agree before it starts.
  FUZZ_CHECK(packed.fault == Fault::None && packed.width == edit.width &&
                 packed.height == edit.height &&
                 packed.indexes.size() == std::size_t(edit.width) * std::size_t(edit.height),
             "the packed picture is %d x %d (fault %d), the edit %d x %d", packed.width,
             packed.height, static_cast<int>(packed.fault), edit.width, edit.height);
  const PaletteEntry* palette = packed.palette.entries;
  // Only the first colorCount entries count: a 16-colour picture cannot claim a match in entry 16
  // or above.
  const auto inPalette = [&](const PaletteEntry& colour) {
    return std::any_of(palette, palette + packed.colorCount, [&](const PaletteEntry& entry) {
      return SameColour(entry, colour, edit.alphaGiven);
    });
  };
  for (std::size_t i = 0; i < packed.indexes.size(); ++i) {
    const PaletteEntry& got = palette[packed.indexes[i]];
    PaletteEntry want;
    if (edit.form == EditedForm::Indexed) {
      want = edit.colours[edit.indexes[i]];
    } else {
      // Four bytes a pixel in the order of PaletteEntry, blue first: pixel 5 is bytes 20 to 23.
      const uint8_t* pixel = edit.truecolour.data() + 4 * i;
      want = PaletteEntry{pixel[0], pixel[1], pixel[2], pixel[3]};
    }
    // Substitutes are accepted only when the exact colour is missing. If the edit has 10, 20, 30
    // at alpha 255 and the palette holds it only at 254, the pixel must show the 254 entry. For
    // alpha 0 the entry's colour is ignored, as nothing of it shows.
    if (edit.alphaGiven && !inPalette(want)) {
      const PaletteEntry halved{want.blue, want.green, want.red, 254};
      if (want.alpha == 255 && inPalette(halved)) want = halved;
      if (want.alpha == 0 && got.alpha == 0) continue;
    }
    // Tested after the substitution above, so even with mapToNearest a colour that the palette
    // holds, exactly or at alpha 254, must be the one used.
    if (mapToNearest && !inPalette(want)) continue;
    FUZZ_CHECK(SameColour(got, want, edit.alphaGiven),
               "pixel %zu of the packed picture is not the edit's colour", i);
  }
}

}  // namespace

void RunPackEdit(FileKind kind, const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const PackGame& game = GameOf(kind);
  // With 3 pictures, a first byte of 0x85 gives choice 5: picture 5 % 3 = 2, retile because 5 / 3
  // = 1 is odd, and mapToNearest from the high bit.
  const std::size_t choice = data[0] & 0x7F;
  const auto picture = static_cast<int32_t>(choice % game.catalog.pictures.size());
  const bool mapToNearest = (data[0] & 0x80) != 0;
  const bool retile = choice / game.catalog.pictures.size() % 2 == 1;
  const CatalogPicture& original = game.catalog.pictures[static_cast<std::size_t>(picture)];
  // Only the first four bytes of the signature decide, so a file damaged after them still reaches
  // the PNG reader.
  const bool png = size >= 5 && std::memcmp(data + 1, "\x89PNG", 4) == 0;
  const PictureFileForm form = png ? PictureFileForm::Png : PictureFileForm::Bmp;
  const std::string fileName = PictureName(kindPrefixTable[kind], original.index, form);

  GivenPicture given{};
  given.picture = picture;
  given.fileName = fileName;
  given.file = ReadEditedPicture(form, {data + 1, size - 1});
  given.options.mapToNearest = mapToNearest;
  given.options.retile = retile;
  CheckEditedPictureFile(given.file);
  // The problem and the picture are copied here because given is moved into the packer below, and
  // both are needed to judge its outcome.
  const ReadProblem readProblem = given.file.problem;
  const bool unreadable = readProblem.code != ReadProblemCode::None;
  const EditedPicture edit = given.file.picture;
  const PackOutcome outcome = PackOneEdit(game, std::move(given));

  FUZZ_CHECK(outcome.reports.size() == 1, "%zu reports for one edit", outcome.reports.size());
  const PictureReport& report = outcome.reports[0];
  FUZZ_CHECK(report.picture == picture && report.fileName == fileName, "the report is of %s",
             report.fileName.c_str());
  // The packer checks what it built; a problem found there is a fault of the packer, not a
  // refusal that the edit deserves.
  FUZZ_CHECK(outcome.problems.empty(), "%s: the packed file would be wrong: %s", fileName.c_str(),
             CheckProblemText(outcome.problems.front(), game.catalog.kind).c_str());
  const std::string detail = ReportDetail(report, game.catalog.kind);
  // An unreadable edit must be refused, so it always ends in the next block, which also checks
  // that nothing was packed.
  if (unreadable) {
    FUZZ_CHECK(outcome.refused && report.verdict == PackVerdict::Refused &&
                   report.refusal.code == RefusalCode::EditUnreadable &&
                   report.refusal.readProblem == readProblem,
               "%s, unreadable (%s), gave verdict %d: %s", fileName.c_str(),
               ReadProblemText(readProblem).c_str(), static_cast<int>(report.verdict),
               detail.c_str());
  }
  // A readable edit may be refused too; then any reason will do, so long as there is one.
  if (outcome.refused) {
    FUZZ_CHECK(outcome.packed.empty() && outcome.changes.empty(),
               "%s refused, but a file of %zu bytes was packed (%zu changes)", fileName.c_str(),
               outcome.packed.size(), outcome.changes.size());
    FUZZ_CHECK(report.verdict == PackVerdict::Refused && report.refusal.code != RefusalCode::None,
               "%s refused without a reason", fileName.c_str());
    return;
  }

  FUZZ_CHECK(outcome.packed.size() == game.file.size(), "%s: packed into %zu bytes, not %zu",
             fileName.c_str(), outcome.packed.size(), game.file.size());
  if (report.verdict == PackVerdict::Unchanged) {
    FUZZ_CHECK(outcome.packed == game.file, "%s changes nothing, but the packed file differs",
               fileName.c_str());
    return;
  }
  FUZZ_CHECK(report.verdict == PackVerdict::Rebuilt, "%s: verdict %d", fileName.c_str(),
             static_cast<int>(report.verdict));

  const std::vector<FuzzPicture> converted = Convert(outcome.packed, kind);
  FUZZ_CHECK(converted.size() == game.converted.size(), "%zu pictures converted, %zu before",
             converted.size(), game.converted.size());
  for (std::size_t k = 0; k < converted.size(); ++k) {
    const FuzzPicture& now = converted[k];
    const FuzzPicture& before = game.converted[k];
    FUZZ_CHECK(now.name == before.name && now.shown == before.shown,
               "picture %zu is %s (%s), was %s (%s)", k, now.name.c_str(),
               now.shown ? "shown" : "skipped", before.name.c_str(),
               before.shown ? "shown" : "skipped");
    // The edited picture is recognised by its index, not by its position k. Its name and whether
    // it is shown have been compared by now; only its contents may differ.
    if (now.index == original.index) continue;
    FUZZ_CHECK(now.digest == before.digest && now.fault == before.fault,
               "%s changed, though %s was the edit", now.name.c_str(), fileName.c_str());
  }
  // The catalog is built anew from the packed bytes, so the pixels checked are those a later
  // reader would find, not the packer's own account of them.
  ResetConverterState();
  const GameCatalog packed = CatalogGameFile(outcome.packed);
  FUZZ_CHECK(packed.pictures.size() == game.catalog.pictures.size(),
             "the packed file has %zu pictures, the original %zu", packed.pictures.size(),
             game.catalog.pictures.size());
  CheckEditedColours(edit, mapToNearest, packed.pictures[static_cast<std::size_t>(picture)]);
}
