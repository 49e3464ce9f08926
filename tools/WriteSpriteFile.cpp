// BU.BIN and FC.BIN: sprite records end to end from byte 0. A record is an image package: colour
// table, sprite layout header, then the chunk list of its sheet, closed by an end entry E; the next
// record starts RecordLength(E) bytes later (extract/SpriteFileLayout.h). The converter walks
// records until it reaches the file's size, so the records fill the file exactly: the last one's E
// is set to carry it to the end.
#include <algorithm>

#include "extract/SpriteFileLayout.h"
#include "tools/ChunkList.h"
#include "tools/Draw.h"
#include "tools/LittleEndian.h"
#include "tools/SampleFiles.h"
#include "tools/Scene.h"
#include "tools/SpriteSheet.h"

namespace {

// Every record but the last is at most this long, and the last one starts when less than this
// would be left after the next: so the last one, padded to the end, still fits the read buffer.
constexpr std::size_t kLastRecordThreshold = 0x40000;
static_assert(2 * kLastRecordThreshold <= kReadBufferSize);

struct SpriteFileSpec {
  const char* name;
  const char* prefix;
  std::size_t size;
  int32_t width;
  int32_t height;
  uint64_t seed;
  std::vector<SpriteLayout> layouts;  // used in turn, record by record
};

// The most cells of art that a retouch's drawing may take, below the 244 tiles a layout holds, so
// that a new tiling has some tiles to spare where a band's last tile needs a filler.
constexpr std::size_t kRetouchCells = 200;

struct Record {
  std::vector<uint8_t> bytes;  // up to the end of its chunk list
  std::size_t chunkCount;
  std::vector<ExpectedPicture> pictures;      // the assembled sprite, then the plain picture if any
  std::vector<SampleRetouch> retouches = {};  // the whole drawing of the sprite, or none
  std::size_t room = 0;  // bytes of chunk data that the record keeps room for: its retouch's
};

// Styles drawn at random, so that each layout meets each style.
PaletteStyle ChooseStyle(SampleRandom& random) {
  switch (random.Below(5)) {
    case 1: return PaletteStyle::Translucent;
    case 2: return PaletteStyle::NearOpaque;
    case 4: return PaletteStyle::TranslucentSpare;
    default: return PaletteStyle::Opaque;
  }
}

// Record r, whose assembled sprite is picture k.
Record MakeRecord(const SpriteFileSpec& spec, int32_t r, int32_t k) {
  SampleRandom random(spec.seed + static_cast<uint64_t>(r));
  const SpriteLayout& layout = spec.layouts[static_cast<std::size_t>(r) % spec.layouts.size()];
  const std::vector<SourceColour> colours = MakePalette(ChooseStyle(random), 256, random);
  const PaletteLayout palette = LayoutOfPalette(256);

  IndexImage sprite(spec.width, spec.height);
  const std::string spriteName = PictureName(spec.prefix, k, PictureFileForm::Bmp);
  const int32_t speckledPercent = random.Between(60, 100);
  DrawSprite(sprite, palette, random, spriteName.substr(0, 6), speckledPercent);
  IndexImage plain;
  const std::string plainName = PictureName(spec.prefix, k + 1, PictureFileForm::Bmp);
  if (layout.plainStrips > 0) {
    plain = IndexImage(layout.sheetStride, 16 * layout.plainStrips);
    DrawScene(plain, palette, random, plainName.substr(0, 6));
    Speckle(plain, {0, 0, plain.width, plain.height * 2 / 3}, random, palette.rampFirst,
            palette.rampLast - palette.rampFirst + 1, 70);
  }
  const SpriteSheet sheet = BuildSpriteSheet(sprite, plain, layout, palette.spareFirst, random);
  Require(sheet.sheet.size() <= kReadBufferSize,
          std::string(spec.name) + ": the sheet of record " + std::to_string(r) + " is too large");

  ChunkListLayout chunks;
  chunks.chunkSizes = CutIntoChunks(
      sheet.sheet.size(), static_cast<std::size_t>(layout.sheetStride), 0x2000, 0x9000, random);
  chunks.endEntry = true;
  const std::vector<uint8_t> list = BuildChunkList(sheet.sheet, chunks);

  Record record{std::vector<uint8_t>(kPackageDirectory, 0), chunks.chunkSizes.size(), {}};
  StoreColourTable(record.bytes, 0, colours);
  std::copy(sheet.layoutHeader.begin(), sheet.layoutHeader.end(),
            record.bytes.begin() + static_cast<long>(kPackageLayout));
  record.bytes.insert(record.bytes.end(), list.begin(), list.end());
  Require(RecordEndEntry(record.chunkCount) + 4 <= kRecordHead,
          std::string(spec.name) + ": record " + std::to_string(r) + " has too many chunks");

  record.pictures.push_back(DescribePicture(spec.name, spriteName, sheet.assembled, colours));
  if (layout.plainStrips > 0) {
    record.pictures.push_back(DescribePicture(spec.name, plainName, plain, colours));
  }
  if (r % 3 == 1 && sheet.assembled.pixels != sprite.pixels) {
    // The drawing is worked out apart from the random numbers, which every other record draws as
    // before. The room is the whole drawing compressed, a quarter and a kilobyte more for the new
    // tiling's own order of bytes and the tiles it adds.
    const FullArt full = EstimateFullArt(sprite, plain, layout);
    if (full.cells <= kRetouchCells) {
      record.retouches.push_back({spriteName, sprite, colours});
      record.room = full.bytes + full.bytes / 4 + 1024;
    }
  }
  return record;
}

SampleFile MakeSpriteFile(const SpriteFileSpec& spec) {
  SampleFile file{spec.name, {}, {}};
  file.bytes.reserve(spec.size);
  int32_t k = 0;
  for (int32_t r = 0; file.bytes.size() < spec.size; ++r) {
    Record record = MakeRecord(spec, r, k);
    auto natural = static_cast<std::size_t>(RecordLength(record.bytes.size() - kPackageDirectory));
    if (record.room > 0) {
      // Long enough for a chunk of room bytes after a directory of one entry and its end entry.
      const std::size_t needed = kPackageDirectory + 12 + record.room + 2;
      natural = std::max(natural, (needed + 2047) / 2048 * 2048);
      PutLe24(record.bytes, RecordEndEntry(record.chunkCount),
              static_cast<uint32_t>(LargestEndOffset(natural)));
    }
    Require(natural <= kLastRecordThreshold,
            std::string(spec.name) + ": record " + std::to_string(r) + " is too long");
    const std::size_t remaining = spec.size - file.bytes.size();
    std::size_t length = natural;
    if (remaining < natural + kLastRecordThreshold) {
      // The last record: its end entry says that it reaches the end of the file.
      length = remaining;
      Require(natural <= length && length <= kReadBufferSize,
              std::string(spec.name) + ": the last record cannot fill the file");
      PutLe24(record.bytes, RecordEndEntry(record.chunkCount),
              static_cast<uint32_t>(LargestEndOffset(length)));
    }
    record.bytes.resize(length, 0);
    file.bytes.insert(file.bytes.end(), record.bytes.begin(), record.bytes.end());
    k += static_cast<int32_t>(record.pictures.size());
    file.pictures.insert(file.pictures.end(), record.pictures.begin(), record.pictures.end());
    file.retouches.insert(file.retouches.end(), record.retouches.begin(), record.retouches.end());
  }
  Require(file.bytes.size() == spec.size,
          std::string(spec.name) + ": the records overran the file");
  return file;
}

}  // namespace

// Tile widths that divide the stride and widths that do not (the band's last tile then runs on into
// the next rows), records with and without a plain picture, placements with and without fractions.
SampleFile MakeBuBin() {
  const std::vector<SpriteLayout> layouts = {
      {32, 32, 256, 0, false}, {24, 16, 200, 2, true}, {40, 24, 320, 0, true},
      {48, 40, 200, 1, false}, {64, 32, 448, 3, true}, {28, 20, 90, 0, true},
  };
  return MakeSpriteFile({"BU.BIN", "BU_", kBuBinSize, SpriteSizeOf(KindBU).width,
                         SpriteSizeOf(KindBU).height, 0xB0B000, layouts});
}

SampleFile MakeFcBin() {
  const std::vector<SpriteLayout> layouts = {
      {16, 16, 128, 0, true}, {24, 24, 100, 4, false}, {32, 16, 224, 6, true},
      {12, 8, 90, 2, true},   {20, 32, 64, 3, false},
  };
  return MakeSpriteFile({"FC.BIN", "FC_", kFcBinSize, SpriteSizeOf(KindFC).width,
                         SpriteSizeOf(KindFC).height, 0xFCF000, layouts});
}
