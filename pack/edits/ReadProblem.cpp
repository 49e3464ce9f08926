/*
 * Puts a ReadProblem into words for the user. ReadProblemText picks one clause by the code and
 * fills its numbered places from the fields that belong to that code, with Pixel and ChunkWords
 * preparing the arguments that are more than a plain number. Fields that a code does not use are
 * ignored, so whoever reports a problem must set those that its clause names, or their defaults
 * are shown.
 */
#include "pack/edits/ReadProblem.h"

#include "core/Words.h"

namespace {

// Gives both coordinates as one argument, so that a clause needs a single place for them: x = 3
// and y = 2 give "(3, 2)". The numbers are printed as stored, counted from 0 at the top left.
std::string Pixel(const ReadProblem& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// What a critical chunk of PNG holds, with its type.
std::string ChunkWords(const std::string& chunk) {
  // Every type but the first three gets the words for IEND, an empty string too, so a further
  // chunk type needs its own line here before it is reported.
  if (chunk == "IHDR") return Words("header (IHDR)");
  if (chunk == "PLTE") return Words("palette (PLTE)");
  if (chunk == "IDAT") return Words("pixel data (IDAT)");
  return Words("end (IEND)");
}

}  // namespace

// Each clause has to read on after a file name, so it begins in lower case and has no full stop. A
// new code needs a case here, or it falls through to the general words at the end.
std::string ReadProblemText(const ReadProblem& p) {
  switch (p.code) {
    case ReadProblemCode::None: return Words("it can be read");
    case ReadProblemCode::EmptyFile: return Words("the file is empty");
    case ReadProblemCode::NotBmp: return Words("it is not a BMP file");
    case ReadProblemCode::BmpCoreHeaderMisread:
      return Words(
          "its 12-byte OS/2 BMP header does not hold the words of one (its planes are not 1, its "
          "bits a pixel read as {1}): save it with a Windows BMP header",
          p.bitCount);
    case ReadProblemCode::BmpHeaderUnknown:
      return Words("its BMP header is of an unknown form (a header of {1} bytes)", p.headerSize);
    case ReadProblemCode::BmpCompressed:
      // The arguments fill the places by number: {1} is the compression and {2} the bits a pixel,
      // so their order here must stay that of the numbers.
      return Words(
          "it is a compressed BMP of a form that cannot be read (compression {1} at {2} bits a "
          "pixel): save it uncompressed",
          p.compression, p.bitCount);
    case ReadProblemCode::BmpBitCount:
      return Words(
          "it is a {1}-bit BMP: save it with 256 or 16 colours, or with 24 or 32 bits a "
          "pixel",
          p.bitCount);
    case ReadProblemCode::BmpSizeUnusable:
      // Both sizes are signed 64-bit values, so a negative height is shown with its sign.
      return Words("its size in the BMP header ({1} x {2}) is not usable", p.width, p.height);
    case ReadProblemCode::TooLarge:
      return Words("it is {1} x {2} pixels, more than any picture of the game has", p.width,
                   p.height);
    case ReadProblemCode::BmpTruncated:
      return Words("the file is shorter than its BMP header says");
    case ReadProblemCode::BmpBitFieldsDoNotFit:
      return Words("its bit fields do not fit its BMP header");
    case ReadProblemCode::BmpBitFieldsOrder:
      return Words(
          "its bit fields give its channels in an order other than blue, green, red, alpha: save "
          "it as a plain 32-bit or 24-bit BMP");
    case ReadProblemCode::BmpAlphaMask:
      return Words("its bit fields put alpha elsewhere than in the highest byte");
    case ReadProblemCode::BmpColourTableDoesNotFit:
      return Words("its colour table does not fit its BMP header");
    case ReadProblemCode::BmpIndexOutsideTable:
      // Pixel(p) fills {1} as a whole. Index 20 with a table of 16 entries at (3, 2) reads as
      // pixel (3, 2) using colour 20 of a table of 16.
      return Words(
          "its pixel {1} uses colour {2}, which its colour table (of {3} entries) does not have",
          Pixel(p), p.index, p.tableSize);
    case ReadProblemCode::BmpRleTopDown:
      return Words(
          "it is an RLE-compressed BMP stored top row first (a negative height), which RLE does "
          "not allow");
    case ReadProblemCode::BmpRlePastRow:
      // The pixel named is the one where the run begins, not the first one beyond the row.
      return Words("its RLE data run past the end of a row, from its pixel {1}", Pixel(p));
    case ReadProblemCode::BmpRlePastPicture:
      return Words("its RLE data go on past the top row, the last that they store");
    case ReadProblemCode::BmpRleDeltaOutside:
      return Words("its RLE data move out of the picture with a delta from its pixel {1}",
                   Pixel(p));
    case ReadProblemCode::BmpRleEndsEarly:
      return Words("its RLE data end at its pixel {1}, before the end of the bitmap", Pixel(p));
    case ReadProblemCode::PngUnavailable:
      return Words("this build of the program cannot read PNG (it was built without libpng)");
    case ReadProblemCode::PngOutOfMemory: return Words("there is not enough memory to read it");
    case ReadProblemCode::PngNotPng:
      return Words("it is not a PNG file: it does not begin with the signature of one");
    case ReadProblemCode::PngHeaderInvalid:
      return Words(
          "it is a damaged PNG file: its header (IHDR) is missing or gives a size, bit depth or "
          "colour type that PNG does not have");
    case ReadProblemCode::PngChunkCrc:
      // The chunk's words are looked up on their own and then inserted, so one sentence serves all
      // four types.
      return Words("it is a damaged PNG file: its {1} fails its CRC check", ChunkWords(p.chunk));
    case ReadProblemCode::PngUnreadable:
      // libpng's own words are English, as the system's are in its language.
      return Words("it is not a readable PNG file: {1}", p.detail);
    case ReadProblemCode::PngEndsEarly:
      // Uses the same outer sentence as PngUnreadable, but with a reason that goes through Words
      // itself, where libpng's detail is inserted as it is.
      return Words("it is not a readable PNG file: {1}",
                   Words("its pixel data end before its last row (the file is cut short, or its "
                         "compressed data are damaged)"));
    case ReadProblemCode::PngRowForm: return Words("its pixels are of a form that cannot be read");
    case ReadProblemCode::PngBetweenSteps:
      return Words(
          "it is a 16-bit PNG, and its pixel {1} has a colour between the 256 steps of 8 bits, "
          "which no colour of the game has: save it with 8 bits a channel",
          Pixel(p));
    case ReadProblemCode::PngIndexOutsidePalette:
      return Words(
          "its pixel {1} uses colour {2}, which its palette (PLTE, of {3} entries) "
          "does not have",
          Pixel(p), p.index, p.tableSize);
  }
  // Reached only when the code is none of the enumerators handled above.
  return Words("it cannot be read");
}
