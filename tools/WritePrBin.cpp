// PR.BIN: fixed blocks. Slots 0 to 8 each start with a chunk list whose decoded bytes are the
// picture; slots 0 and 1 hold 16-colour pictures 512 wide (two pixels a byte, the left one in the
// low nibble) coloured by the 16-entry table of block 9; slot 3 is 256 wide and slots 4 to 8 are
// 512 wide, each with a 256-entry table of its own. Slot 2 and blocks 11, 12 and 18 are never read:
// they hold decoys.
#include <algorithm>
#include <iterator>

#include "extract/PrBinLayout.h"
#include "tools/ChunkList.h"
#include "tools/SampleFiles.h"
#include "tools/Scene.h"

namespace {

constexpr std::size_t kBlockCount = std::size(prBlockTable);
constexpr std::size_t kUnreadBlocks[] = {2, 9, 11, 12, 18};  // 9: all but its first 64 bytes
constexpr int32_t kSixteenColourTableBlock = kPrSlots[0].paletteBlock;

// What the generator chooses for each slot; its width and colour table are the file's.
struct SlotDrawing {
  int32_t height;  // rows: the decoded total is exactly this many whole rows
  PaletteStyle style;
};

// Heights of our own choosing: taller and shorter than the 448 rows shown, odd ones too.
constexpr SlotDrawing kSlotDrawings[kPrSlotCount] = {
    {448, PaletteStyle::NearOpaque}, {203, PaletteStyle::NearOpaque},
    {0, PaletteStyle::Opaque},       {300, PaletteStyle::Opaque},
    {448, PaletteStyle::NearOpaque}, {384, PaletteStyle::Translucent},
    {333, PaletteStyle::Opaque},     {97, PaletteStyle::TranslucentSpare},
    {600, PaletteStyle::Opaque},
};

std::size_t BlockOffset(std::size_t block) { return PrBlockStart(static_cast<int32_t>(block)); }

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
  const std::vector<SourceColour> sixteen = MakePalette(kSlotDrawings[0].style, 16, tableRandom);
  StoreColourTable(file.bytes, PrBlockStart(kSixteenColourTableBlock), sixteen);

  for (int32_t k = 0; k < kPrSlotCount; ++k) {
    if (k == kPrSkippedSlot) continue;
    const PrSlot& slot = kPrSlots[k];
    const SlotDrawing& drawing = kSlotDrawings[k];
    SampleRandom random(0x9B1000 + static_cast<uint64_t>(k));
    const std::vector<SourceColour> colours =
        slot.colorCount == 16 ? sixteen : MakePalette(drawing.style, 256, random);
    if (slot.colorCount == 256)
      StoreColourTable(file.bytes, PrBlockStart(slot.paletteBlock), colours);

    IndexImage image(slot.width, drawing.height);
    const std::string name = PictureName("PR_", k, PictureFileForm::Bmp);
    DrawScene(image, LayoutOfPalette(slot.colorCount), random, name.substr(0, 6));

    const std::vector<uint8_t> stored = StoredPixels(image, slot.colorCount);
    Require(stored.size() <= kReadBufferSize,
            "PR.BIN: slot " + std::to_string(k) + " is too large");
    const std::size_t rowBytes = stored.size() / static_cast<std::size_t>(drawing.height);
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
