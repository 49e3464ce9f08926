// The five game files of the sample set, each built whole in memory at its exact size, together
// with what the converter must write for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "extract/FileKind.h"
#include "tools/Manifest.h"

// The exact sizes by which the converter recognises each file.
constexpr auto kBkAfsSize = static_cast<std::size_t>(kindSizeTable[KindBK]);
constexpr auto kBuBinSize = static_cast<std::size_t>(kindSizeTable[KindBU]);
constexpr auto kFcBinSize = static_cast<std::size_t>(kindSizeTable[KindFC]);
constexpr auto kPrBinSize = static_cast<std::size_t>(kindSizeTable[KindPR]);
constexpr auto kTbBinSize = static_cast<std::size_t>(kindSizeTable[KindTB]);

// The converter reads an archive entry or a sprite record whole into its raw buffer, and decodes a
// picture's chunks into its pixel buffer of the same size.
constexpr std::size_t kReadBufferSize = kRawBufferSize;
static_assert(kRawBufferSize == kPixelBufferSize);

// An edit of a picture as a modder would paint it, which the sample set carries beside the game
// files: a sprite with the whole of its drawing, also where its record's tiles do not reach and
// where two of its pixels come from one sheet byte, which only pack --retile can put back. Its
// record is given room for a new tiling of it.
struct SampleRetouch {
  std::string name;                   // the picture's output name, "BU_003.BMP"
  IndexImage image;                   // what the picture is to show
  std::vector<SourceColour> colours;  // its colour table
};

struct SampleFile {
  std::string name;                           // "BK.AFS" and so on
  std::vector<uint8_t> bytes;                 // the whole file
  std::vector<ExpectedPicture> pictures;      // in the order the converter writes them
  std::vector<SampleRetouch> retouches = {};  // BU.BIN and FC.BIN
};

// Each throws std::runtime_error, naming what did not fit, when its pictures do not fit the file or
// the limits that the converter's buffers set.

// About 200 archive entries of 640 x 448 and 704 x 384 pictures, several chunks each.
SampleFile MakeBkAfs();

// Sprite records end to end, filling the file exactly: 448 x 320 sprites in BU.BIN, 224 x 192 in
// FC.BIN; every third record from the second on, where its tiles leave out some of the drawing,
// with the retouch that gives the whole drawing.
SampleFile MakeBuBin();
SampleFile MakeFcBin();

// Nine slots: 16-colour pictures in slots 0 and 1, 256-colour ones in slots 3 to 8.
SampleFile MakePrBin();

// 22 raw pictures 120 pixels wide and their colour tables.
SampleFile MakeTbBin();

// Stops the generator with what when a check of a file's layout fails.
inline void Require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error(what);
}
