// Why an edited picture file cannot be used: a code with the fields that it names, and one
// function for its words, as Fault and FaultText are for the converter. The packer refuses the
// picture with these words; tests look at the code and the fields.
#pragma once

#include <cstdint>
#include <string>

enum class ReadProblemCode {
  None = 0,
  EmptyFile,                 // the file has no bytes at all
  NotBmp,                    // no "BM", or too short for the file header and an information header
  BmpCoreHeaderMisread,      // bitCount: a 12-byte OS/2 header whose planes word is not 1, as when
                             // a Windows header's fields were put in it
  BmpHeaderUnknown,          // headerSize: an information header of no size that BMP has
  BmpCompressed,             // compression, bitCount: a compression not read for that bit depth
  BmpBitCount,               // bitCount: not 1, 4, 8, 24 or 32 bits a pixel
  BmpSizeUnusable,           // width, height: negative, or a side longer than any picture's
  TooLarge,                  // width, height: more pixels than any picture of the game
  BmpTruncated,              // the pixel rows run past the end of the file
  BmpBitFieldsDoNotFit,      // the channel masks do not fit before the pixels
  BmpBitFieldsOrder,         // the colour masks are not blue, green, red from the lowest byte
  BmpAlphaMask,              // the alpha mask is neither none nor the highest byte
  BmpColourTableDoesNotFit,  // the colour table does not fit before the pixels
  BmpIndexOutsideTable,      // index, tableSize, x, y: a pixel's colour past the colour table
  BmpRleTopDown,             // RLE data with a negative height, which RLE does not allow
  BmpRlePastRow,             // x, y: a run from this pixel goes past the end of its row
  BmpRlePastPicture,         // runs or lines after the last row (the top one) has ended
  BmpRleDeltaOutside,        // x, y: a delta from this pixel moves out of the picture
  BmpRleEndsEarly,           // x, y: the data end at this pixel, before the end of the bitmap
  PngUnavailable,            // this build has no libpng
  PngOutOfMemory,            // libpng could not be set up
  PngNotPng,                 // no PNG signature: the file is something else, named .png
  PngHeaderInvalid,          // no IHDR first, or an IHDR with values that PNG does not have
  PngChunkCrc,               // chunk: IHDR, PLTE, IDAT or IEND, whose CRC does not match
  PngUnreadable,             // libpng refused the file: detail says why
  PngEndsEarly,              // the file ends before its last row
  PngRowForm,                // libpng's rows are not of the form asked for
  PngBetweenSteps,           // x, y: a 16-bit sample that is no multiple of 257
  PngIndexOutsidePalette,    // index, tableSize, x, y: a pixel's colour past PLTE
};

struct ReadProblem {
  ReadProblemCode code = ReadProblemCode::None;
  uint32_t headerSize = 0;   // bytes of the information header
  uint32_t bitCount = 0;     // bits a pixel
  uint32_t compression = 0;  // the header's biCompression
  int64_t width = 0;         // pixels, as the header gives it
  int64_t height = 0;        // rows, as the header gives it (negative: stored top row first)
  uint32_t index = 0;        // a colour index
  uint32_t tableSize = 0;    // entries of the file's colour table
  int32_t x = 0;             // the pixel concerned, from the left
  int32_t y = 0;             // and from the top
  std::string detail{};      // PngUnreadable: libpng's own words, which are English
  std::string chunk{};       // PngChunkCrc: the chunk's type, "IDAT"

  bool operator==(const ReadProblem&) const = default;
};

// A clause that says what is wrong with the file, to follow its name: "it is not a BMP file", in
// the user's language (core/Words.h).
std::string ReadProblemText(const ReadProblem& problem);
