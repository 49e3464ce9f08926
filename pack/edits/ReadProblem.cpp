#include "pack/edits/ReadProblem.h"

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

std::string Pixel(const ReadProblem& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }

}  // namespace

std::string ReadProblemText(const ReadProblem& p) {
  switch (p.code) {
    case ReadProblemCode::None: return "it can be read";
    case ReadProblemCode::NameUnknown: return "its name ends in neither .BMP nor .png";
    case ReadProblemCode::NotBmp: return "it is not a BMP file";
    case ReadProblemCode::BmpHeaderUnknown:
      return "its BMP header is of an unknown form (a header of " + Number(p.headerSize) +
             " bytes)";
    case ReadProblemCode::BmpCompressed:
      return "it is a compressed BMP of a form that cannot be read (compression " +
             Number(p.compression) + " at " + Number(p.bitCount) +
             " bits a pixel): save it uncompressed";
    case ReadProblemCode::BmpBitCount:
      return "it is a " + Number(p.bitCount) +
             "-bit BMP: save it with 256 or 16 colours, or with 24 or 32 bits a pixel";
    case ReadProblemCode::BmpSizeUnusable:
      return "its size in the BMP header (" + Number(p.width) + " x " + Number(p.height) +
             ") is not usable";
    case ReadProblemCode::TooLarge:
      return "it is " + Number(p.width) + " x " + Number(p.height) +
             " pixels, more than any picture of the game has";
    case ReadProblemCode::BmpTruncated: return "the file is shorter than its BMP header says";
    case ReadProblemCode::BmpBitFieldsDoNotFit: return "its bit fields do not fit its BMP header";
    case ReadProblemCode::BmpBitFieldsOrder:
      return "its bit fields give its channels in an order other than blue, green, red, alpha: "
             "save it as a plain 32-bit or 24-bit BMP";
    case ReadProblemCode::BmpAlphaMask:
      return "its bit fields put alpha elsewhere than in the highest byte";
    case ReadProblemCode::BmpColourTableDoesNotFit:
      return "its colour table does not fit its BMP header";
    case ReadProblemCode::BmpIndexOutsideTable:
      return "its pixel " + Pixel(p) + " uses colour " + Number(p.index) +
             ", which its colour table (of " + Number(p.tableSize) + " entries) does not have";
    case ReadProblemCode::BmpRleTopDown:
      return "it is an RLE-compressed BMP stored top row first (a negative height), which RLE "
             "does not allow";
    case ReadProblemCode::BmpRlePastRow:
      return "its RLE data run past the end of a row, from its pixel " + Pixel(p);
    case ReadProblemCode::BmpRlePastPicture:
      return "its RLE data go on past the top row, the last that they store";
    case ReadProblemCode::BmpRleDeltaOutside:
      return "its RLE data move out of the picture with a delta from its pixel " + Pixel(p);
    case ReadProblemCode::BmpRleEndsEarly:
      return "its RLE data end at its pixel " + Pixel(p) + ", before the end of the bitmap";
    case ReadProblemCode::PngUnavailable:
      return "this build of the program cannot read PNG (it was built without libpng)";
    case ReadProblemCode::PngOutOfMemory: return "there is not enough memory to read it";
    case ReadProblemCode::PngUnreadable: return "it is not a readable PNG file: " + p.detail;
    case ReadProblemCode::PngRowForm: return "its pixels are of a form that cannot be read";
    case ReadProblemCode::PngBetweenSteps:
      return "it is a 16-bit PNG, and its pixel " + Pixel(p) +
             " has a colour between the 256 steps of 8 bits, which no colour of the game has: "
             "save it with 8 bits a channel";
    case ReadProblemCode::PngIndexOutsidePalette:
      return "its pixel " + Pixel(p) + " uses colour " + Number(p.index) +
             ", which its palette (PLTE, of " + Number(p.tableSize) + " entries) does not have";
  }
  return "it cannot be read";
}
