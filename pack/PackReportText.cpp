// The words of the packer's reports. Each form of a sentence is one template of the catalog
// (core/Words.h), so that a translation can say it in its own order; where a sentence has a part
// that is there or not (more conflicts, a second count), that part is a clause of its own, joined
// by a template as well ("{1}; {2}"). The English counts read as they always have, in the
// plural, which scripts that read the reports rely on; only the bytes by which something is too
// large have a singular ("1 byte").
#include <cstdio>

#include "core/ConverterState.h"
#include "core/Words.h"
#include "output/OutputName.h"
#include "pack/PackReport.h"

namespace {

// "1 byte", "2 bytes".
std::string ByteCount(std::size_t count) {
  return CountWords(count, "{1} byte", "{1} bytes", count);
}

// Columns and rows are printed as they are stored, counted from 0, with the column first: x 12 and
// y 5 give "(12, 5)". The text holds no words to translate, so it goes into the templates as a
// ready argument.
std::string Pixel(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Used for the file offset that a package is moved to, so that it reads as a hex editor shows it:
// 4096 gives "0x1000".
std::string Hex(std::size_t value) {
  // The longest text of a 64-bit size is "0x", 16 digits and the closing zero, 19 characters, so
  // 24 hold it.
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

// Two clauses of one report, the second adding to the first.
std::string Clauses(const std::string& first, const std::string& second) {
  return Words("{1}; {2}", first, second);
}

// A pixel's colour as a person reads it: #RRGGBB, and its alpha where the file has one.
std::string ColourText(const PaletteEntry& colour, bool withAlpha) {
  // "#", six digits and the closing zero take 8 characters while each channel is at most 255.
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  // The alpha is left out unless the file gave one, so that the user isn't told of a value that
  // the file does not hold.
  if (!withAlpha) return text;
  return Words("{1} with alpha {2}", text, colour.alpha);
}

// How the chunks of a rebuilt picture were stored.
std::string ChunksText(const StoredPixels& stored) {
  // Merging is looked at first because it replaces the usual count: with merged 5 the text is "its
  // 5 chunks merged into one", and compressed and chunkCount are not shown. In both forms smallest
  // adds only that the fewest bytes were used.
  if (stored.merged > 0) {
    if (stored.smallest) {
      return Words("its {1} chunks merged into one in the fewest bytes", stored.merged);
    }
    return Words("its {1} chunks merged into one", stored.merged);
  }
  if (stored.smallest) {
    return Words("{1} of {2} chunks compressed anew in the fewest bytes", stored.compressed,
                 stored.chunkCount);
  }
  return Words("{1} of {2} chunks compressed anew", stored.compressed, stored.chunkCount);
}

// Says where the new pixels went, from the simplest place to the one with most to tell; each place
// returns before the fields of the next are read. The place must not be None, which would fall
// through to the words for a moved package: ReportDetail checks that before it calls. Both moods
// have whole templates of their own, since a translation may need to change more than the verb.
std::string StoredText(const StoredPixels& stored, ReportMood mood) {
  const bool would = mood == ReportMood::WouldBe;
  if (stored.place == PixelPlace::Raw) {
    return would ? Words("pixels would be stored anew, in place")
                 : Words("pixels stored anew, in place");
  }
  // Raw pixels have returned above, as they have no chunks to count; from here on each text names
  // the chunks and the size of their data.
  const std::string chunks = ChunksText(stored);
  const std::string data =
      Words("chunk data of {1} bytes (was {2})", stored.dataBytes, stored.wasDataBytes);
  if (stored.place == PixelPlace::InPlace) {
    return would ? Words("pixels would be stored anew: {1}, {2}, in place", chunks, data)
                 : Words("pixels stored anew: {1}, {2}, in place", chunks, data);
  }
  // The package sizes are put into words only for a package, after the chunk list in place has
  // returned: there the two fields say nothing.
  const std::string package =
      Words("package of {1} bytes (was {2})", stored.packageBytes, stored.wasPackageBytes);
  if (stored.place == PixelPlace::EntryInPlace) {
    return would
               ? Words("pixels would be stored anew: {1}, {2}, {3} would be written in place",
                       chunks, data, package)
               : Words("pixels stored anew: {1}, {2}, {3} written in place", chunks, data, package);
  }
  // Only EntryMoved is left here. The words give one of two reasons for the move: another entry
  // shares the old place, so writing there would change that entry too, or else the package is too
  // long for the gap before the next entry.
  if (stored.sharedPlace) {
    return would ? Words(
                       "pixels would be stored anew: {1}, {2}, {3} would be moved to offset {4} "
                       "(another entry shares its old place)",
                       chunks, data, package, Hex(stored.movedTo))
                 : Words(
                       "pixels stored anew: {1}, {2}, {3} moved to offset {4} (another entry "
                       "shares its old place)",
                       chunks, data, package, Hex(stored.movedTo));
  }
  return would ? Words(
                     "pixels would be stored anew: {1}, {2}, {3} would be moved to offset {4} (it "
                     "does not fit before the next entry)",
                     chunks, data, package, Hex(stored.movedTo))
               : Words(
                     "pixels stored anew: {1}, {2}, {3} moved to offset {4} (it does not fit "
                     "before the next entry)",
                     chunks, data, package, Hex(stored.movedTo));
}

// How many pixels the edit changes, and the box that holds them: an editor that rewrote the
// whole picture shows itself here.
std::string ChangedPixelsText(const PictureReport& report) {
  // The box takes in its last column and row: left 10, top 4, right 12, bottom 9 reads "(10,
  // 4)-(12, 9)", 3 columns by 6 rows. The count beside it can be below those 18, since unchanged
  // pixels may lie in the box. An empty box would read "(0, 0)-(-1, -1)", so callers ask for this
  // text only when changedPixels is above 0.
  const PixelBox& box = report.changedBox;
  return Words("{1} pixels changed in {2}-{3}", report.changedPixels, Pixel(box.left, box.top),
               Pixel(box.right, box.bottom));
}

// The conflicts after a refusal's first, where there are more: how many in all, and the first few
// of them.
std::string MoreConflicts(const Refusal& r) {
  std::vector<std::string> spots;
  for (const PixelSpot& spot : r.alsoAt) {
    // Only a shared sheet byte is a conflict between two pixels, so only there are otherX and
    // otherY read; for the other codes a spot is one pixel.
    spots.push_back(
        r.code == RefusalCode::PixelsShareSheetByte
            ? Words("{1} with {2}", Pixel(spot.x, spot.y), Pixel(spot.otherX, spot.otherY))
            : Pixel(spot.x, spot.y));
  }
  // The spots become one text here, which is used below only where there are some: each case has a
  // second template for an empty list, so that no sentence ends in "among them" with nothing
  // named.
  const std::string among = JoinWords(spots, Translated("{1} and {2}"));
  switch (r.code) {
    // These clauses lean on the sentence before them, which gives the first conflict. With count
    // 12 and two spots, the whole reads "pixel (3, 4) is covered by no tile of the sprite, ...; 12
    // pixels in all are, (5, 4) and (6, 4) among them". The count takes in the first conflict,
    // while the spots leave it out.
    case RefusalCode::PixelUncovered:
      if (spots.empty()) return Words("{1} pixels in all are", r.count);
      return Words("{1} pixels in all are, {2} among them", r.count, among);
    case RefusalCode::PixelsShareSheetByte:
      if (spots.empty()) {
        return Words("{1} such pairs in all differ", r.count);
      }
      return Words("{1} such pairs in all differ, {2} among them", r.count, among);
    // Left for PixelPastStoredBytes, the third code that counts its conflicts; a new code that
    // goes through WithMoreConflicts needs a case of its own if these words do not suit it.
    default:
      if (spots.empty()) {
        return Words("{1} pixels in all are changed there", r.count);
      }
      return Words("{1} pixels in all are changed there, {2} among them", r.count, among);
  }
}

// A refusal's first conflict, with the others where there are more.
std::string WithMoreConflicts(const Refusal& r, const std::string& first) {
  // The count includes the first conflict, so 1 means that there are no more, and 0, a count that
  // was not filled in, is taken the same way.
  return r.count <= 1 ? first : Clauses(first, MoreConflicts(r));
}

// Chooses among six texts by three questions: whether --palette was asked for in vain, whether
// this is the only such pixel, and whether the file has a colour table of its own. The advice must
// fit the answers: --palette is named as a way out only where the file has a table that could be
// stored.
std::string ColourOutsideText(const Refusal& r) {
  const std::string pixel = Pixel(r.x, r.y);
  const std::string colour = ColourText(r.colour, r.alphaGiven);
  // Comes before the other forms because here the user has already tried --palette. The pixel's
  // part is made first and put into the advice as {1}, so the advice is one template for both
  // counts.
  if (r.paletteAsked) {
    // --palette stores an indexed file's own table: this file has none to store.
    const std::string first =
        r.count == 1
            ? Words(
                  "its pixel {1} is {2}, which is no colour of the picture's palette, and it is "
                  "the only such pixel",
                  pixel, colour)
            : Words(
                  "its pixel {1} is {2}, which is no colour of the picture's palette, and {3} "
                  "pixels in all are of colours outside it",
                  pixel, colour, r.count);
    return Words(
        "{1}: --palette needs an indexed file (a PNG of a palette, an 8-bit or 4-bit BMP), whose "
        "colour table it stores, and this file has a colour for each pixel instead: save it "
        "indexed, paint with the palette's colours, or pack with --nearest to give such pixels "
        "the nearest colour of the palette",
        first);
  }
  if (r.count == 1) {
    // Colours that came through the file's own table leave one more way out, storing that table,
    // so this form offers three choices and the next one two.
    if (r.fromTable) {
      return Words(
          "its pixel {1} is {2}, which is no colour of the picture's palette, and it is the only "
          "such pixel: paint with the palette's colours, pack with --nearest to give such pixels "
          "the nearest colour of the palette, or pack with --palette to store the file's own "
          "colour table",
          pixel, colour);
    }
    return Words(
        "its pixel {1} is {2}, which is no colour of the picture's palette, and it is the only "
        "such pixel: paint with the palette's colours, or pack with --nearest to give such pixels "
        "the nearest colour of the palette",
        pixel, colour);
  }
  if (r.fromTable) {
    return Words(
        "its pixel {1} is {2}, which is no colour of the picture's palette, and {3} pixels in all "
        "are of colours outside it: paint with the palette's colours, pack with --nearest to give "
        "such pixels the nearest colour of the palette, or pack with --palette to store the "
        "file's own colour table",
        pixel, colour, r.count);
  }
  return Words(
      "its pixel {1} is {2}, which is no colour of the picture's palette, and {3} pixels in all "
      "are of colours outside it: paint with the palette's colours, or pack with --nearest to "
      "give such pixels the nearest colour of the palette",
      pixel, colour, r.count);
}

// Joins two facts: why the package cannot stay where it lies, and why no other place in the
// archive takes it. The explanation of unused space is made first, since both forms end with it.
std::string NoUnusedSpaceText(const Refusal& r) {
  // What the archive calls unused, and its largest span.
  const std::string unused = Words(
      "unused space is bytes outside every entry that are zero, from a 2048-byte boundary on "
      "(bytes outside the entries that are not zero are kept, since the game may read them), and "
      "the largest span of it holds {1} bytes, {2} too few",
      r.largest, ByteCount(r.needed - r.largest));
  // A room of 0 is a mark and not a measured size: the place is shared, so "over the 0 bytes"
  // would mislead and the sharing is named instead.
  if (r.room == 0) {
    return Words(
        "its new package, {1} bytes, another entry shares its place, and the archive has no "
        "unused space that large: {2}",
        r.needed, unused);
  }
  return Words(
      "its new package, {1} bytes, is {2} over the {3} bytes that it has room for where it lies, "
      "and the archive has no unused space that large: {4}",
      r.needed, ByteCount(r.needed - r.room), r.room, unused);
}

// Whether a refusal is for room: the new data do not fit.
bool RefusedForRoom(RefusalCode code) {
  // These are the refusals where the size of the edit matters: ReportDetail adds how many pixels
  // changed, so the user can see whether the editor touched more than was meant. NoTilingFits is
  // left out, though it can be for a sheet that is too large.
  return code == RefusalCode::NoRoomInPlace || code == RefusalCode::PackageTooLarge ||
         code == RefusalCode::NoUnusedSpace;
}

// A refusal that a new tiling would lift, and the option that gives one.
std::string NewTilesHint(const std::string& refusal) {
  return Clauses(refusal,
                 Words("pack with --retile to give the sprite new tiles that show the edit"));
}

// The order of the questions matters, as each form relies on what the ones before have ruled out:
// first whether there is a nearest tiling at all, then whether its sheet was too large, and last,
// for too many tiles, how many tile sizes were tried.
std::string NoTilingText(const Refusal& r) {
  const Retiling& nearest = r.retiling;
  // With no tiles the nearest tiling holds no size worth printing, so this text gives no numbers.
  if (nearest.tiles == 0) {
    return Words(
        "no tile size of the file fits both its sheet's rows and the picture, so the sprite "
        "cannot be given new tiles");
  }
  // needed doubles as the mark of this case: it is set only when the sheet goes over the
  // converter's buffer, whose size is then in room. Otherwise it is 0, and the cause is the number
  // of tiles.
  if (r.needed > 0) {
    return Words(
        "a new tiling of {1} tiles of {2} x {3} would need a sheet of {4} bytes, {5} over the {6} "
        "bytes that the converter decodes a sheet into",
        nearest.tiles, nearest.tileWidth, nearest.tileHeight, r.needed,
        ByteCount(r.needed - r.room), r.room);
  }
  // With one size tried, speaking of "each of the 1 tile sizes" would be wrong, so the sprite's
  // own size is named and the lack of others is said. With value 3 and a nearest tiling of 260
  // tiles, the text below gives 260 as the fewest.
  if (r.value <= 1) {
    return Words(
        "a new tiling with its tiles of {1} x {2} would need {3} tiles, more than the 244 that a "
        "sprite's layout holds, and the file has no other tile size",
        nearest.tileWidth, nearest.tileHeight, nearest.tiles);
  }
  return Words(
      "a new tiling would need more than the 244 tiles that a sprite's layout holds with each of "
      "the {1} tile sizes of the file: the fewest, {2} tiles of {3} x {4}",
      r.value, nearest.tiles, nearest.tileWidth, nearest.tileHeight);
}

// What a new tiling made of the sprite, or would make: its tiles and their size, the sheet's rows,
// and the room that its data had.
std::string RetilingText(const Retiling& t, ReportMood mood) {
  const bool would = mood == ReportMood::WouldBe;
  // A change in either measure counts as another tile size and calls for the longer text, which
  // gives the old size and why it was left. With 16 x 16 before and 16 x 8 now, both sizes are
  // shown; where they are equal, one is enough.
  if (t.tileWidth != t.wasTileWidth || t.tileHeight != t.wasTileHeight) {
    if (would) {
      return Words(
          "would be re-tiled with the tile size of other records of the file, as its own {1} x {2} "
          "gives no tiling that fits: {3} tiles of {4} x {5} (was {6}) in {7} sheet rows (was "
          "{8}), "
          "with room for {9} bytes of chunk data",
          t.wasTileWidth, t.wasTileHeight, t.tiles, t.tileWidth, t.tileHeight, t.wasTiles,
          t.sheetRows, t.wasSheetRows, t.room);
    }
    return Words(
        "re-tiled with the tile size of other records of the file, as its own {1} x {2} gives no "
        "tiling that fits: {3} tiles of {4} x {5} (was {6}) in {7} sheet rows (was {8}), with room "
        "for {9} bytes of chunk data",
        t.wasTileWidth, t.wasTileHeight, t.tiles, t.tileWidth, t.tileHeight, t.wasTiles,
        t.sheetRows, t.wasSheetRows, t.room);
  }
  if (would) {
    return Words(
        "would be re-tiled: {1} tiles of {2} x {3} (was {4}) in {5} sheet rows (was {6}), with "
        "room for {7} bytes of chunk data",
        t.tiles, t.tileWidth, t.tileHeight, t.wasTiles, t.sheetRows, t.wasSheetRows, t.room);
  }
  return Words(
      "re-tiled: {1} tiles of {2} x {3} (was {4}) in {5} sheet rows (was {6}), with room for {7} "
      "bytes of chunk data",
      t.tiles, t.tileWidth, t.tileHeight, t.wasTiles, t.sheetRows, t.wasSheetRows, t.room);
}

}  // namespace

// Each code reads only the fields that the enum lists for it, so whoever makes a refusal must fill
// those. The switch has no default, which lets a compiler warn when a new code has no words yet.
// The text starts in lower case and has no full stop, because it follows the file's name and may
// get more clauses after it.
std::string RefusalText(const Refusal& r, FileKind kind) {
  switch (r.code) {
    case RefusalCode::None: return Words("nothing is wrong with it");
    case RefusalCode::EditUnreadable: return ReadProblemText(r.readProblem);
    case RefusalCode::EditNotReadable:
      return Words("it cannot be read: {1}", SystemErrorText(r.systemError));
    case RefusalCode::BothForms:
      return Words("both are in {1}: keep the one to put back", r.directory);
    case RefusalCode::GivenTwice: return Words("the same picture is given twice");
    case RefusalCode::OriginalDamaged:
      return Words("the picture in the game file cannot be decoded ({1}), so it cannot be rebuilt",
                   FaultText(r.fault));
    case RefusalCode::SizeDiffers:
      return Words(
          "it is {1} x {2} pixels, but the picture is {3} x {4}: a picture must keep its "
          "size",
          r.width, r.height, r.pictureWidth, r.pictureHeight);
    // The last index is one below the count: a palette of 16 colours reads "0 to 15".
    case RefusalCode::IndexBeyondPalette:
      return Words(
          "it uses colour {1}, but the picture's palette holds {2} colours (0 to "
          "{3})",
          r.value, r.colorCount, r.colorCount - 1);
    case RefusalCode::IndexBeyondTable:
      return Words("it uses colour {1}, which its colour table does not have", r.value);
    // The alpha here is odd and below 255, so both neighbours are even and can be stored: 127
    // gives "use 126 or 128", and 253 gives 252 or 254.
    case RefusalCode::OddAlpha:
      return Words(
          "colour {1} has alpha {2}, which the game cannot store: below 255 its alpha goes in "
          "steps of 2 (use {3} or {4})",
          r.value, r.alpha, r.alpha - 1, r.alpha + 1);
    case RefusalCode::FlattenedTranslucent:
      return Words(
          "it has no alpha (a 24-bit BMP, an RGB PNG), and the colours of this translucent "
          "picture are then flattened onto a background, which cannot be undone: save it with "
          "its alpha (an RGBA PNG), or convert with --format png and edit the PNG");
    case RefusalCode::ColourOutsidePalette: return ColourOutsideText(r);
    case RefusalCode::TableShared:
      // Both forms end in the same advice, but the cause differs: either the other picture was
      // given with colours that disagree, or it was not given and would change unasked.
      if (r.otherGiven) {
        return Words(
            "it changes the colour table that it shares with {1}, which gives other colours: "
            "give the pictures that share a colour table the same colours",
            PictureName(kindPrefixTable[kind], r.otherPicture));
      }
      return Words(
          "it changes the colour table that it shares with {1}, which was not given and would "
          "change with it: give the pictures that share a colour table the same colours",
          PictureName(kindPrefixTable[kind], r.otherPicture));
    case RefusalCode::PixelUncovered:
      // The hint goes on last, after the count of further conflicts, so that the way out closes
      // the sentence. Pixels past the stored bytes get no such hint below: new tiles do not add
      // bytes to what the file stores.
      return NewTilesHint(WithMoreConflicts(
          r, Words("pixel {1} is covered by no tile of the sprite, so it must stay colour {2}",
                   Pixel(r.x, r.y), r.value)));
    case RefusalCode::PixelsShareSheetByte:
      return NewTilesHint(WithMoreConflicts(
          r, Words("pixels {1} and {2} are stored in one byte of the sprite sheet, so they must "
                   "have the same colour",
                   Pixel(r.x, r.y), Pixel(r.otherX, r.otherY))));
    case RefusalCode::PixelPastStoredBytes:
      // A picture with no stored bytes at all has its own words, since "past the 0 bytes" would be
      // hard to understand.
      if (r.stored == 0) {
        return WithMoreConflicts(
            r, Words("pixel {1} is one of a picture for which the game file stores no bytes at "
                     "all (the converter shows what an earlier picture left there), so it must "
                     "stay as it was",
                     Pixel(r.x, r.y)));
      }
      return WithMoreConflicts(
          r, Words("pixel {1} lies past the {2} bytes that the game file stores for this "
                   "picture (the converter shows what an earlier picture left there), so it "
                   "must stay as it was",
                   Pixel(r.x, r.y), r.stored));
    case RefusalCode::StoredWithOther:
      return Words("its pixels are stored in one package with {1}'s, which cannot be put back",
                   PictureName(kindPrefixTable[kind], r.otherPicture));
    case RefusalCode::ChunksOverlapDirectory:
      return Words("its chunks overlap its chunk directory");
    case RefusalCode::NoRoomInPlace:
      // Asked before sprite, because a refusal with a new tiling is also about a record: the
      // tiling explains why the data have this size, and the plain record text would leave it out.
      if (r.retiling.retiled) {
        return Words(
            "with a new tiling of {1} tiles of {2} x {3} in {4} sheet rows, its new chunk data, "
            "{5} bytes, are {6} over the {7} bytes that the record has room for",
            r.retiling.tiles, r.retiling.tileWidth, r.retiling.tileHeight, r.retiling.sheetRows,
            r.needed, ByteCount(r.needed - r.room), r.room);
      }
      // The numbers are the same in both forms; only the owner of the room changes, a sprite's
      // record or a block. As above, needed must be over room, since the difference is unsigned:
      // 1200 needed with room for 1150 reads "50 bytes over".
      if (r.sprite) {
        return Words(
            "its new chunk data, {1} bytes, are {2} over the {3} bytes that the record has room "
            "for",
            r.needed, ByteCount(r.needed - r.room), r.room);
      }
      return Words(
          "its new chunk data, {1} bytes, are {2} over the {3} bytes that its block has room for",
          r.needed, ByteCount(r.needed - r.room), r.room);
    case RefusalCode::PackageTooLarge:
      return Words(
          "its new package, {1} bytes, is {2} over the {3} bytes that the converter reads for one "
          "entry",
          r.needed, ByteCount(r.needed - r.room), r.room);
    case RefusalCode::NoUnusedSpace: return NoUnusedSpaceText(r);
    case RefusalCode::NoTilingFits: return NoTilingText(r);
    // Here needed is the size of the plain picture and not of new data, and stored is the part of
    // it that the sheet holds.
    case RefusalCode::PlainPictureShort:
      return Words(
          "its sheet stores only {1} of the {2} bytes of its plain picture (the converter shows "
          "the rest from what an earlier picture left), and new tiles would have to follow the "
          "whole plain picture, so the sprite cannot be given new tiles",
          r.stored, r.needed);
  }
  // Reached only with a value that is not one of the enum's codes; it also gives the function a
  // return on every path.
  return Words("it cannot be put back");
}

// Collects one clause for each thing that happened and joins them at the end, in a fixed order:
// bytes kept, pixels changed, pixels mapped, palette, tiling, where the pixels went, and the later
// pictures that change too. A refusal leaves early, since nothing of it is stored.
std::string ReportDetail(const PictureReport& report, FileKind kind, ReportMood mood) {
  const bool would = mood == ReportMood::WouldBe;
  if (report.verdict == PackVerdict::Refused) {
    const std::string why = RefusalText(report.refusal, kind);
    // Without a counted change there is no box to show, so the reason stands alone, even where it
    // is for room.
    if (!RefusedForRoom(report.refusal.code) || report.changedPixels == 0) return why;
    return Clauses(why, ChangedPixelsText(report));
  }
  std::vector<std::string> clauses;
  // This clause does not end the report: an edit whose pixels were mapped to the nearest colours
  // can come out as the original picture, and then both facts are told.
  if (report.verdict == PackVerdict::Unchanged) {
    clauses.push_back(would ? Words("its original bytes would be kept")
                            : Words("its original bytes are kept"));
  }
  // A picture can be rebuilt for its palette alone, with no pixel counted as changed; the clause
  // is then left out, as its box would be empty.
  if (report.verdict == PackVerdict::Rebuilt && report.changedPixels > 0) {
    clauses.push_back(ChangedPixelsText(report));
  }
  if (report.mappedPixels > 0) {
    clauses.push_back(
        Words("{1} pixels mapped to the nearest colour of the palette", report.mappedPixels));
  }
  if (report.paletteStored) {
    std::vector<std::string> sharers;
    for (const int32_t sharer : report.paletteSharers) {
      // Each name gets its possessive before the list is joined, so two sharers read "its colour
      // table is also A's, B's". PictureName takes the picture's number, as paletteSharers holds
      // it, and not the position in GameCatalog::pictures that report.picture is.
      sharers.push_back(Words("{1}'s", PictureName(kindPrefixTable[kind], sharer)));
    }
    const std::string list = JoinWords(sharers, Translated("{1}, {2}"));
    if (would) {
      clauses.push_back(
          sharers.empty()
              ? Words("palette would be stored anew")
              : Words("palette would be stored anew (its colour table is also {1})", list));
    } else {
      clauses.push_back(sharers.empty()
                            ? Words("palette stored anew")
                            : Words("palette stored anew (its colour table is also {1})", list));
    }
  }
  if (report.retiling.retiled) clauses.push_back(RetilingText(report.retiling, mood));
  // None means that the pixels stayed as they were, as with a change of the palette alone;
  // StoredText has no words for it.
  if (report.stored.place != PixelPlace::None) clauses.push_back(StoredText(report.stored, mood));
  // One clause for each later picture, since its count of pixels is its own. The picture that the
  // pixels show, shownBy, is not put into words here.
  for (const LeftoverChange& change : report.leftoverChanges) {
    clauses.push_back(
        would ? Words("{1} shows what it leaves in the pixel buffer: {2} of its pixels would "
                      "change as convert shows them, and the bytes that the file stores for it "
                      "would stay as they are",
                      PictureName(kindPrefixTable[kind], change.picture), change.pixels)
              : Words("{1} shows what it leaves in the pixel buffer: {2} of its pixels change as "
                      "convert shows them, and the bytes that the file stores for it stay as they "
                      "are",
                      PictureName(kindPrefixTable[kind], change.picture), change.pixels));
  }
  // With no clause at all the list is empty, as for a rebuilt picture whose report has none of the
  // parts above filled in.
  return JoinWords(clauses, Translated("{1}; {2}"));
}

// Builds the line from two parts: what differs, chosen by the code, and a frame that names the
// picture and says what it was expected to match.
std::string CheckProblemText(const CheckProblem& problem, FileKind kind) {
  // Handled before the rest because it is about the whole file: its picture stays -1, which must
  // not reach PictureName.
  if (problem.code == CheckCode::PictureCount) {
    return Words("the rebuilt file would hold {1} pictures instead of {2}", problem.count,
                 problem.expected);
  }
  std::string difference;
  switch (problem.code) {
    case CheckCode::NoLongerSkipped: difference = Words("it would no longer be skipped"); break;
    case CheckCode::NowSkipped:
      difference = Words("it would be skipped: {1}", FaultText(problem.fault));
      break;
    case CheckCode::SizeChanges:
      difference = Words("its size would change to {1} x {2}", problem.width, problem.height);
      break;
    case CheckCode::IndexesDiffer: difference = Words("its colour indexes would differ"); break;
    case CheckCode::ColoursDiffer: difference = Words("its colours would differ"); break;
    // Has returned above; the case stands here so that the switch names every code and a compiler
    // can still warn of a new one.
    case CheckCode::PictureCount: break;
  }
  // The frame tells the two kinds of harm apart: a rebuilt picture that would not show the edit,
  // or a picture that was not rebuilt and would change all the same.
  if (problem.asEdited) {
    return Words("{1}: the rebuilt file would not give it back as edited: {2}",
                 PictureName(kindPrefixTable[kind], problem.picture), difference);
  }
  return Words("{1}: the rebuilt file would not give it back as it was: {2}",
               PictureName(kindPrefixTable[kind], problem.picture), difference);
}
