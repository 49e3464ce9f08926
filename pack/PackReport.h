// What packing says of each picture it was given, and of the file it would write, as values: a
// refusal is a code with its fields, a rebuilt picture says how it was stored, and a problem of the
// check names the picture and what differs. Their words come from one place (PackReportText.cpp),
// in the user's language (core/Words.h), which the command line prints; tests look at the fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "core/Fault.h"
#include "core/SystemError.h"
#include "extract/FileKind.h"
#include "pack/edits/ReadProblem.h"

enum class RefusalCode {
  None,
  EditUnreadable,          // readProblem: why the file cannot be read as a picture
  EditNotReadable,         // systemError: why the system could not read the file
  BothForms,               // the .BMP and the .png of the picture are both in directory
  GivenTwice,              // the same picture is given twice
  OriginalDamaged,         // fault: the game file's picture cannot be decoded
  SizeDiffers,             // width x height given, pictureWidth x pictureHeight needed
  IndexBeyondPalette,      // value: the highest index; colorCount: the palette's colours
  IndexBeyondTable,        // value: an index; colorCount: the entries of the file's own table
  OddAlpha,                // value: the palette entry; alpha: its alpha, odd and below 255
  FlattenedTranslucent,    // a file without alpha of a translucent picture, edited
  ColourOutsidePalette,    // x, y: the first such pixel; colour, alphaGiven; count: how many;
                           // fromTable: an indexed file, whose table --palette would store
  TableShared,             // otherPicture shares the colour table: otherGiven, else not given
  PixelUncovered,          // x, y: no tile covers it; value: the colour it must keep
  PixelsShareSheetByte,    // x, y and otherX, otherY come from one byte of the sprite sheet
                           // (these two: --retile gives the sprite new tiles instead)
  PixelPastStoredBytes,    // x, y lie past the stored bytes that the file stores for the picture
                           // (these three: count conflicts in all, alsoAt the next few)
  StoredWithOther,         // otherPicture, stored in the same package, cannot be put back
  ChunksOverlapDirectory,  // the package's chunks overlap its chunk directory
  NoRoomInPlace,           // needed bytes of chunk data (the fewest any encoding gives, its chunks
                           // merged included), room where they lie; sprite: a record's;
                           // retiling.retiled: the data of a new tiling
  PackageTooLarge,         // needed bytes of package, room: what the converter reads for one
  NoUnusedSpace,           // needed, room in place (0: another entry shares it), largest span
  NoTilingFits,            // --retile: no tile size of the file gives the sprite a tiling that the
                           // record can hold; value: the sizes tried; retiling: the nearest, its
                           // tiles (0: no size fits the sheet's stride and the picture) and size;
                           // needed: its sheet's bytes where they are over room, the converter's
                           // buffer for a sheet, else 0
  PlainPictureShort,       // --retile: the sheet stores only stored bytes of the needed bytes of
                           // the plain picture, whose rows the new tiles must follow
};

// A sprite given a new tiling by --retile, where its own tiles could not show the edit, beside the
// tiling it had.
struct Retiling {
  bool retiled = false;
  std::size_t tiles = 0;         // tiles now...
  std::size_t wasTiles = 0;      // ...and before
  uint32_t tileWidth = 0;        // pixels: the size of every tile now...
  uint32_t tileHeight = 0;       // rows
  uint32_t wasTileWidth = 0;     // ...and before; another only where the record's own size gives
  uint32_t wasTileHeight = 0;    // no tiling that fits, and another record's of the file does
  std::size_t sheetRows = 0;     // rows of the sheet that its plain picture and tiles take, now...
  std::size_t wasSheetRows = 0;  // ...and before
  std::size_t room = 0;          // bytes of chunk data that the record has room for
};

// A pixel named by a refusal, and the pixel it conflicts with.
struct PixelSpot {
  int32_t x;
  int32_t y;
  int32_t otherX;
  int32_t otherY;
};

struct Refusal {
  RefusalCode code = RefusalCode::None;
  Fault fault = Fault::None;
  int32_t width = 0;  // the edit's size...
  int32_t height = 0;
  int32_t pictureWidth = 0;  // ...and the picture's
  int32_t pictureHeight = 0;
  int32_t x = 0;       // a pixel: column
  int32_t y = 0;       // row
  int32_t otherX = 0;  // the other pixel
  int32_t otherY = 0;
  uint32_t value = 0;  // an index or a palette entry, as the code says
  uint32_t alpha = 0;
  int32_t colorCount = 0;
  PaletteEntry colour{};      // a pixel's colour
  bool alphaGiven = false;    // the file has alpha: the colour's alpha counts
  std::size_t count = 0;      // pixels
  bool fromTable = false;     // ColourOutsidePalette: the colours came through the file's table
  bool paletteAsked = false;  // ColourOutsidePalette: --palette was given, for a file that has no
                              // colour table (a truecolour one)
  std::size_t stored = 0;     // bytes that the file stores for the picture
  std::vector<PixelSpot> alsoAt = {};  // conflicts after the first, the first few of them
  std::size_t needed = 0;              // bytes
  std::size_t room = 0;                // bytes
  std::size_t largest = 0;             // bytes
  bool sprite = false;        // NoRoomInPlace: the room is a sprite record's, else a block's
  int32_t otherPicture = -1;  // its number (CatalogPicture::index)
  bool otherGiven = false;
  ReadProblem readProblem = {};  // EditUnreadable
  SystemError systemError = {};  // EditNotReadable
  std::string directory = {};    // BothForms: the directory of edits, as it was given
  Retiling retiling = {};        // NoRoomInPlace, NoTilingFits: the new tiling that was tried
};

// Where a rebuilt picture's pixels went.
enum class PixelPlace {
  None,          // its pixels did not change
  Raw,           // straight into the file, where they lie (TB.BIN)
  InPlace,       // the chunk list where it lay (a sprite record, a PR.BIN block)
  EntryInPlace,  // the BK.AFS package where it lay
  EntryMoved,    // the BK.AFS package into unused space
};

struct StoredPixels {
  PixelPlace place = PixelPlace::None;
  std::size_t compressed = 0;       // chunks compressed anew...
  std::size_t chunkCount = 0;       // ...of this many
  bool smallest = false;            // in the fewest bytes
  std::size_t dataBytes = 0;        // the chunk data now...
  std::size_t wasDataBytes = 0;     // ...and before
  std::size_t packageBytes = 0;     // a BK.AFS package now...
  std::size_t wasPackageBytes = 0;  // ...and before
  std::size_t merged = 0;           // the chunks merged into one, where they were
  std::size_t movedTo = 0;          // EntryMoved: its new offset
  bool sharedPlace = false;         // EntryMoved: another entry shared its old place
};

// A later picture whose pixels past the bytes that the file stores for it show what a rebuilt
// picture left in the pixel buffer: they change with it, while its own stored bytes do not.
struct LeftoverChange {
  int32_t picture = -1;    // its number (CatalogPicture::index)
  std::size_t pixels = 0;  // how many of its pixels change as convert shows them
  int32_t shownBy = -1;    // the picture whose new bytes those pixels show, an index in
                           // GameCatalog::pictures (-1: none is known)
};

// The smallest box that holds some pixels: its leftmost and rightmost columns and its top and
// bottom rows, all of them in it.
struct PixelBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
};

enum class PackVerdict {
  Unchanged,  // it gives back the picture as it is: the original bytes are kept
  Rebuilt,    // its pixels, its palette or both were stored anew
  Refused,    // it cannot be put back
};

struct PictureReport {
  int32_t picture;  // index in GameCatalog::pictures
  std::string fileName;
  PackVerdict verdict = PackVerdict::Unchanged;
  bool pixelsChanged = false;
  bool paletteChanged = false;
  std::size_t mappedPixels = 0;                 // given the nearest colour of the palette
  bool paletteStored = false;                   // Rebuilt: its colour table was stored anew...
  std::vector<int32_t> paletteSharers;          // ...which these pictures (their numbers) show too
  StoredPixels stored;                          // Rebuilt: where its pixels went
  std::vector<LeftoverChange> leftoverChanges;  // Rebuilt: the later pictures that show it
  Retiling retiling;                            // Rebuilt: the sprite's new tiling, if any
  Refusal refusal;                              // Refused: why
  std::size_t changedPixels = 0;    // pixels whose colour index or colour the edit changes, where
                                    // it could be compared with the picture...
  PixelBox changedBox;              // ...and the box that holds them
  std::vector<uint8_t> changesPng;  // GivenPicture::show: the changes picture of the edit as a PNG
                                    // file (DrawChanges); empty when it cannot be drawn
};

enum class CheckCode {
  PictureCount,     // count: the pictures the packed file would hold, of expected
  NoLongerSkipped,  // the picture would come out where it was skipped
  NowSkipped,       // fault: it would be skipped
  SizeChanges,      // width x height: its size would change
  IndexesDiffer,    // its colour indexes would differ
  ColoursDiffer,    // its colours would differ
};

// What the packed file would get wrong: the check walks it and compares every picture.
struct CheckProblem {
  CheckCode code = CheckCode::PictureCount;
  int32_t picture = -1;   // its number (CatalogPicture::index)
  bool asEdited = false;  // it was rebuilt: it would not come out as edited
  Fault fault = Fault::None;
  int32_t width = 0;
  int32_t height = 0;
  std::size_t count = 0;
  std::size_t expected = 0;
};

// The words of a refusal, as a clause after the file's name. kind: of the game file, which names
// the other picture concerned.
std::string RefusalText(const Refusal& refusal, FileKind kind);

// How a report speaks of what packing does: of what it did (the file is written), or of what it
// would do (a dry run, or nothing written since a picture was refused).
enum class ReportMood { Done, WouldBe };

// What the report of a picture says after its verdict: why it was refused, how many pixels the edit
// changes and where, where its new data went, or that its original bytes are kept; with the pixels
// mapped to the nearest colour.
std::string ReportDetail(const PictureReport& report, FileKind kind,
                         ReportMood mood = ReportMood::Done);

// The words of a problem of the check, as a line.
std::string CheckProblemText(const CheckProblem& problem, FileKind kind);
