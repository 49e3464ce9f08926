// TB.BIN: 22 uncompressed pictures 120 pixels wide back to back from byte 0 (21 of 1024 rows, the
// last of 576), then their 22 colour tables, then 512 bytes that nothing reads.
#include <algorithm>

#include "extract/TbBinLayout.h"
#include "tools/SampleFiles.h"
#include "tools/Scene.h"

SampleFile MakeTbBin() {
  SampleFile file{"TB.BIN", std::vector<uint8_t>(kTbBinSize, 0), {}};
  const PaletteLayout layout = LayoutOfPalette(256);
  for (int32_t j = 0; j < kTbPictureCount; ++j) {
    SampleRandom random(0x7B000 + static_cast<uint64_t>(j));
    const PaletteStyle style = j % 4 == 1   ? PaletteStyle::NearOpaque
                               : j % 4 == 3 ? PaletteStyle::Translucent
                               : j == 10    ? PaletteStyle::TranslucentSpare
                                            : PaletteStyle::Opaque;
    const std::vector<SourceColour> colours = MakePalette(style, 256, random);
    IndexImage image(kTbWidth, TbPictureHeight(j));
    const std::string name = PictureName("TB_", j, PictureFileForm::Bmp);
    DrawScene(image, layout, random, name.substr(0, 6));

    const std::size_t start = TbPictureStart(j);
    std::copy(image.pixels.begin(), image.pixels.end(),
              file.bytes.begin() + static_cast<long>(start));
    StoreColourTable(file.bytes, TbColourTableStart(j), colours);
    file.pictures.push_back(DescribePicture(file.name, name, image, colours));
  }
  // The tail that no picture reads: a pattern, not zeros, so that reading it would show.
  for (std::size_t at = TbColourTableStart(kTbPictureCount); at < kTbBinSize; ++at) {
    file.bytes[at] = static_cast<uint8_t>(0xA5 ^ at);
  }
  return file;
}
