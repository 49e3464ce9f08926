// PR.BIN: fixed blocks. Slots 0 to 8 each start with a chunk list whose decoded bytes are the
// picture; slots 0 and 1 hold 16-colour pictures 512 wide (two pixels a byte, the left one in the
// low nibble) coloured by the 16-entry table of block 9; slot 3 is 256 wide and slots 4 to 8 are
// 512 wide, each with a 256-entry table of its own. Slot 2 and blocks 11, 12 and 18 are never read:
// they hold decoys.
#include <algorithm>

#include "tools/ChunkList.h"
#include "tools/SampleFiles.h"
#include "tools/Scene.h"

namespace {

// Block starts in units of 256 bytes: slots 0 to 8, then the colour tables.
constexpr std::size_t kBlockStart[19] = {0x000, 0x120, 0x188, 0x350, 0x3A8, 0x490, 0x5A8,
                                         0x6C8, 0x750, 0x8B0, 0x8B1, 0x8B5, 0x8B9, 0x8BD,
                                         0x8C1, 0x8C5, 0x8C9, 0x8CD, 0x8D1};
constexpr std::size_t kBlockCount = 19;
constexpr int32_t kUnreadSlot = 2;
constexpr std::size_t kUnreadBlocks[] = {2, 9, 11, 12, 18};  // 9: all but its first 64 bytes
constexpr std::size_t kSixteenColourTableBlock = 9;

struct Slot {
  int32_t width;        // pixels
  int32_t height;       // rows: the decoded total is exactly this many whole rows
  int32_t colourCount;  // 16 or 256
  std::size_t tableBlock;
  PaletteStyle style;
};

// Heights of our own choosing: taller and shorter than the 448 rows shown, odd ones too.
constexpr Slot kSlots[9] = {
    {512, 448, 16, 9, PaletteStyle::NearOpaque},
    {512, 203, 16, 9, PaletteStyle::NearOpaque},
    {0, 0, 0, 0, PaletteStyle::Opaque},
    {256, 300, 256, 17, PaletteStyle::Opaque},
    {512, 448, 256, 10, PaletteStyle::NearOpaque},
    {512, 384, 256, 13, PaletteStyle::Translucent},
    {512, 333, 256, 14, PaletteStyle::Opaque},
    {512, 97, 256, 15, PaletteStyle::TranslucentSpare},
    {512, 600, 256, 16, PaletteStyle::Opaque},
};

std::size_t BlockOffset(std::size_t block) { return kBlockStart[block] * 256; }

std::size_t BlockLength(std::size_t block) {
  return (block + 1 < kBlockCount ? BlockOffset(block + 1) : kPrBinSize) - BlockOffset(block);
}

// The bytes a slot decodes to: one index a byte, or for 16 colours two a byte, left pixel low.
std::vector<uint8_t> StoredPixels(const IndexImage& image, int32_t colourCount) {
  if (colourCount == 256) return image.pixels;
  std::vector<uint8_t> packed(image.pixels.size() / 2);
  for (std::size_t k = 0; k < packed.size(); ++k) {
    packed[k] = static_cast<uint8_t>(image.pixels[2 * k] | image.pixels[2 * k + 1] << 4);
  }
  return packed;
}

}  // namespace

SampleFile MakePrBin() {
  SampleFile file{"PR.BIN", std::vector<uint8_t>(kPrBinSize, 0), {}};
  SampleRandom decoys(0x9B0000);
  for (const std::size_t block : kUnreadBlocks) {
    // Colour tables whose every entry is translucent, of random colours: any read of them shows.
    for (std::size_t at = BlockOffset(block); at < BlockOffset(block) + BlockLength(block); ++at) {
      file.bytes[at] = static_cast<uint8_t>(at % 4 == 3 ? 0x10 : decoys.Next());
    }
  }

  SampleRandom tableRandom(0x9B0009);
  const std::vector<SourceColour> sixteen = MakePalette(kSlots[0].style, 16, tableRandom);
  StoreColourTable(file.bytes, BlockOffset(kSixteenColourTableBlock), sixteen);

  for (int32_t k = 0; k < 9; ++k) {
    if (k == kUnreadSlot) continue;
    const Slot& slot = kSlots[k];
    SampleRandom random(0x9B1000 + static_cast<uint64_t>(k));
    const std::vector<SourceColour> colours =
        slot.colourCount == 16 ? sixteen : MakePalette(slot.style, 256, random);
    if (slot.colourCount == 256)
      StoreColourTable(file.bytes, BlockOffset(slot.tableBlock), colours);

    IndexImage image(slot.width, slot.height);
    const std::string name = PictureName("PR_", k);
    DrawScene(image, LayoutOfPalette(slot.colourCount), random, name.substr(0, 6));

    const std::vector<uint8_t> stored = StoredPixels(image, slot.colourCount);
    Require(stored.size() <= kReadBufferSize,
            "PR.BIN: slot " + std::to_string(k) + " is too large");
    const std::size_t rowBytes = stored.size() / static_cast<std::size_t>(slot.height);
    ChunkListLayout layout;
    layout.chunkSizes = CutIntoChunks(stored.size(), rowBytes, 9000, 40000, random);
    const std::vector<uint8_t> list = BuildChunkList(stored, layout);
    const auto block = static_cast<std::size_t>(k);
    Require(list.size() <= BlockLength(block),
            "PR.BIN: slot " + std::to_string(k) + " takes " + std::to_string(list.size()) +
                " bytes, its block holds " + std::to_string(BlockLength(block)));
    std::copy(list.begin(), list.end(), file.bytes.begin() + static_cast<long>(BlockOffset(block)));
    file.pictures.push_back(DescribePicture(file.name, name, image, colours));
  }
  return file;
}
