// TB.BIN: 22 uncompressed pictures 120 pixels wide back to back from byte 0 (21 of 1024 rows, the
// last of 576), then their 22 colour tables, then 512 bytes that nothing reads.
#include <algorithm>

#include "tools/SampleFiles.h"
#include "tools/Scene.h"

namespace {

constexpr int32_t kPictureCount = 22;
constexpr int32_t kWidth = 120;
constexpr std::size_t kPictureStride = 0x1E000;  // 120 x 1024
constexpr std::size_t kTablesStart = 0x286E00;
constexpr std::size_t kTableSize = 1024;
static_assert(kPictureStride * (kPictureCount - 1) + kWidth * 576 == kTablesStart,
              "the last picture ends where the colour tables begin");

}  // namespace

SampleFile MakeTbBin() {
  SampleFile file{"TB.BIN", std::vector<uint8_t>(kTbBinSize, 0), {}};
  const PaletteLayout layout = LayoutOfPalette(256);
  for (int32_t j = 0; j < kPictureCount; ++j) {
    SampleRandom random(0x7B000 + static_cast<uint64_t>(j));
    const PaletteStyle style = j % 4 == 1   ? PaletteStyle::NearOpaque
                               : j % 4 == 3 ? PaletteStyle::Translucent
                               : j == 10    ? PaletteStyle::TranslucentSpare
                                            : PaletteStyle::Opaque;
    const std::vector<SourceColour> colours = MakePalette(style, 256, random);
    IndexImage image(kWidth, j == kPictureCount - 1 ? 576 : 1024);
    const std::string name = PictureName("TB_", j);
    DrawScene(image, layout, random, name.substr(0, 6));

    const std::size_t start = kPictureStride * static_cast<std::size_t>(j);
    std::copy(image.pixels.begin(), image.pixels.end(),
              file.bytes.begin() + static_cast<long>(start));
    StoreColourTable(file.bytes, kTablesStart + kTableSize * static_cast<std::size_t>(j), colours);
    file.pictures.push_back(DescribePicture(file.name, name, image, colours));
  }
  // The tail that no picture reads: a pattern, not zeros, so that reading it would show.
  for (std::size_t at = kTablesStart + kTableSize * kPictureCount; at < kTbBinSize; ++at) {
    file.bytes[at] = static_cast<uint8_t>(0xA5 ^ at);
  }
  return file;
}
