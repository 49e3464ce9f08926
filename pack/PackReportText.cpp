#include <cstdio>

#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "pack/PackReport.h"

namespace {

std::string Stem(FileKind kind, int32_t index) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  return std::string(kindPrefixTable[kind]) + suffix;
}

std::string Number(std::size_t value) { return std::to_string(value); }

// "1 byte", "2 bytes".
std::string ByteCount(std::size_t count) {
  return Number(count) + (count == 1 ? " byte" : " bytes");
}

std::string Pixel(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Hex(std::size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

// A pixel's colour as a person reads it: #RRGGBB, and its alpha where the file has one.
std::string ColourText(const PaletteEntry& colour, bool withAlpha) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return std::string(text) + (withAlpha ? " with alpha " + std::to_string(colour.alpha) : "");
}

std::string StoredText(const StoredPixels& stored) {
  if (stored.place == PixelPlace::Raw) return "pixels stored anew, in place";
  std::string text =
      "pixels stored anew: " +
      (stored.merged > 0 ? "its " + Number(stored.merged) + " chunks merged into one"
                         : Number(stored.compressed) + " of " + Number(stored.chunkCount) +
                               " chunks compressed anew") +
      (stored.smallest ? " in the fewest bytes" : "") + ", chunk data of " +
      Number(stored.dataBytes) + " bytes (was " + Number(stored.wasDataBytes) + ")";
  if (stored.place == PixelPlace::InPlace) return text + ", in place";
  text += ", package of " + Number(stored.packageBytes) + " bytes (was " +
          Number(stored.wasPackageBytes) + ")";
  if (stored.place == PixelPlace::EntryInPlace) return text + " written in place";
  return text + " moved to offset " + Hex(stored.movedTo) +
         (stored.sharedPlace ? " (another entry shares its old place)"
                             : " (it does not fit before the next entry)");
}

// "; 12 pixels in all are, (3, 4) and (5, 6) among them" after a refusal's first conflict, where
// there are more.
std::string MoreConflicts(const Refusal& r, const char* inAll) {
  if (r.count <= 1) return {};
  std::string text = "; " + Number(r.count) + " " + inAll;
  for (std::size_t i = 0; i < r.alsoAt.size(); ++i) {
    const PixelSpot& spot = r.alsoAt[i];
    text += (i == 0 ? ", " : " and ") + Pixel(spot.x, spot.y);
    if (r.code == RefusalCode::PixelsShareSheetByte) {
      text += " with " + Pixel(spot.otherX, spot.otherY);
    }
  }
  return text + (r.alsoAt.empty() ? "" : " among them");
}

}  // namespace

std::string RefusalText(const Refusal& r, FileKind kind) {
  switch (r.code) {
    case RefusalCode::None: return "nothing is wrong with it";
    case RefusalCode::EditUnreadable: return r.detail;
    case RefusalCode::EditNotReadable: return "it cannot be read: " + r.detail;
    case RefusalCode::BothForms: return "both are in " + r.detail + ": keep the one to put back";
    case RefusalCode::GivenTwice: return "the same picture is given twice";
    case RefusalCode::OriginalDamaged:
      return std::string("the picture in the game file cannot be decoded (") + FaultText(r.fault) +
             "), so it cannot be rebuilt";
    case RefusalCode::SizeDiffers:
      return "it is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " pixels, but the picture is " + std::to_string(r.pictureWidth) + " x " +
             std::to_string(r.pictureHeight) + ": a picture must keep its size";
    case RefusalCode::IndexBeyondPalette:
      return "it uses colour " + Number(r.value) + ", but the picture's palette holds " +
             std::to_string(r.colorCount) + " colours (0 to " + std::to_string(r.colorCount - 1) +
             ")";
    case RefusalCode::IndexBeyondTable:
      return "it uses colour " + Number(r.value) + ", which its colour table does not have";
    case RefusalCode::OddAlpha:
      return "colour " + Number(r.value) + " has alpha " + Number(r.alpha) +
             ", which the game cannot store: below 255 its alpha goes in steps of 2 (use " +
             Number(r.alpha - 1) + " or " + Number(r.alpha + 1) + ")";
    case RefusalCode::FlattenedTranslucent:
      return "it has no alpha (a 24-bit BMP, an RGB PNG), and the colours of this translucent "
             "picture are then flattened onto a background, which cannot be undone: save it with "
             "its alpha (an RGBA PNG), or convert with --format png and edit the PNG";
    case RefusalCode::ColourOutsidePalette:
      return "its pixel " + Pixel(r.x, r.y) + " is " + ColourText(r.colour, r.alphaGiven) +
             ", which is no colour of the picture's palette, and " +
             (r.count == 1 ? std::string("it is the only such pixel")
                           : Number(r.count) + " pixels in all are of colours outside it") +
             (r.fromTable ? ": paint with the palette's colours, pack with --nearest to give such "
                            "pixels the nearest colour of the palette, or pack with --palette to "
                            "store the file's own colour table"
                          : ": paint with the palette's colours, or pack with --nearest to give "
                            "such pixels the nearest colour of the palette");
    case RefusalCode::TableShared:
      return "it changes the colour table that it shares with " + Stem(kind, r.otherPicture) +
             (r.otherGiven ? ", which gives other colours"
                           : ", which was not given and would change with it") +
             ": give the pictures that share a colour table the same colours";
    case RefusalCode::PixelUncovered:
      return "pixel " + Pixel(r.x, r.y) +
             " is covered by no tile of the sprite, so it must stay colour " + Number(r.value) +
             MoreConflicts(r, "pixels in all are");
    case RefusalCode::PixelsShareSheetByte:
      return "pixels " + Pixel(r.x, r.y) + " and " + Pixel(r.otherX, r.otherY) +
             " are stored in one byte of the sprite sheet, so they must have the same colour" +
             MoreConflicts(r, "such pairs in all differ");
    case RefusalCode::PixelPastStoredBytes:
      return "pixel " + Pixel(r.x, r.y) + " lies past the " + Number(r.stored) +
             " bytes that the game file stores for this picture (the converter shows what an "
             "earlier picture left there), so it must stay as it was" +
             MoreConflicts(r, "pixels in all are changed there");
    case RefusalCode::StoredWithOther:
      return "its pixels are stored in one package with " + Stem(kind, r.otherPicture) +
             "'s, which cannot be put back";
    case RefusalCode::ChunksOverlapDirectory: return "its chunks overlap its chunk directory";
    case RefusalCode::NoRoomInPlace:
      return "its new chunk data, " + Number(r.needed) + " bytes, are " +
             ByteCount(r.needed - r.room) + " over the " + Number(r.room) + " bytes " +
             (r.sprite ? "that the record has room for" : "that its block has room for");
    case RefusalCode::PackageTooLarge:
      return "its new package, " + Number(r.needed) + " bytes, is " + ByteCount(r.needed - r.room) +
             " over the " + Number(r.room) + " bytes that the converter reads for one entry";
    case RefusalCode::NoUnusedSpace:
      return "its new package, " + Number(r.needed) + " bytes, " +
             (r.room == 0 ? std::string("another entry shares its place")
                          : "is " + ByteCount(r.needed - r.room) + " over the " + Number(r.room) +
                                " bytes that it has room for where it lies") +
             ", and the archive has no unused space that large (the largest holds " +
             Number(r.largest) + " bytes, " + ByteCount(r.needed - r.largest) + " too few)";
  }
  return "it cannot be put back";
}

std::string ReportDetail(const PictureReport& report, FileKind kind) {
  if (report.verdict == PackVerdict::Refused) return RefusalText(report.refusal, kind);
  std::vector<std::string> clauses;
  if (report.verdict == PackVerdict::Unchanged) clauses.push_back("its original bytes are kept");
  if (report.mappedPixels > 0) {
    clauses.push_back(Number(report.mappedPixels) +
                      " pixels mapped to the nearest colour of the palette");
  }
  if (report.paletteStored) {
    std::string clause = "palette stored anew";
    for (std::size_t i = 0; i < report.paletteSharers.size(); ++i) {
      clause += (i == 0 ? " (its colour table is also " : ", ") +
                Stem(kind, report.paletteSharers[i]) + "'s";
    }
    clauses.push_back(clause + (report.paletteSharers.empty() ? "" : ")"));
  }
  if (report.stored.place != PixelPlace::None) clauses.push_back(StoredText(report.stored));
  for (const LeftoverChange& change : report.leftoverChanges) {
    clauses.push_back(Stem(kind, change.picture) +
                      " shows what it leaves in the pixel buffer: " + Number(change.pixels) +
                      " of its pixels change as convert shows them, and the bytes that the file "
                      "stores for it stay as they are");
  }
  std::string detail;
  for (const std::string& clause : clauses) detail += (detail.empty() ? "" : "; ") + clause;
  return detail;
}

std::string CheckProblemText(const CheckProblem& problem, FileKind kind) {
  if (problem.code == CheckCode::PictureCount) {
    return "the rebuilt file would hold " + Number(problem.count) + " pictures instead of " +
           Number(problem.expected);
  }
  std::string difference;
  switch (problem.code) {
    case CheckCode::NoLongerSkipped: difference = "it would no longer be skipped"; break;
    case CheckCode::NowSkipped:
      difference = std::string("it would be skipped: ") + FaultText(problem.fault);
      break;
    case CheckCode::SizeChanges:
      difference = "its size would change to " + std::to_string(problem.width) + " x " +
                   std::to_string(problem.height);
      break;
    case CheckCode::IndexesDiffer: difference = "its colour indexes would differ"; break;
    case CheckCode::ColoursDiffer: difference = "its colours would differ"; break;
    case CheckCode::PictureCount: break;
  }
  return Stem(kind, problem.picture) + ": the rebuilt file would not give it back " +
         (problem.asEdited ? "as edited" : "as it was") + ": " + difference;
}
