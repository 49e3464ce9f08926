// manifest.tsv: one line for every file the converter must write for the sample set, saying what
// that file must hold. Everything in it comes from the drawings and their colour tables, never from
// decoding the sample files, so that it can judge the converter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "output/OutputName.h"  // PictureName: the files named as the converter names them
#include "tools/IndexImage.h"
#include "tools/SourcePalette.h"

struct ExpectedPicture {
  std::string file;     // the game file it comes from: "BK.AFS" and so on
  std::string name;     // the output file: prefix, three upper-case hex digits, ".BMP"
  int32_t width;        // pixels
  int32_t height;       // rows
  int32_t bits;         // of the BMP: 8, 4 (16 colours), or 24 for a translucent picture
  bool translucent;     // some entry of the table decodes below 254, so the picture is blended
  std::string indexes;  // FNV-1a 64 of the colour indexes, one byte per pixel, top row first
  std::string palette;  // of the table's entries: red, green, blue, alpha on the 0-255 scale
  std::string rgb;      // of the picture as shown: red, green, blue per pixel, top row first;
                        // translucent pictures blended over white
};

// What the converter must write for image drawn with colours (16 or 256 entries, all in use).
ExpectedPicture DescribePicture(const std::string& file, const std::string& name,
                                const IndexImage& image, const std::vector<SourceColour>& colours);

// Writes the header line and one tab-separated line per picture. Throws std::runtime_error when
// the file cannot be written.
void WriteManifest(const std::filesystem::path& path, const std::vector<ExpectedPicture>& pictures);
