#include "fuzz/PackFuzzGames.h"

#include <algorithm>

#include "extract/TbBinLayout.h"
#include "tests/support/PackFixtures.h"

namespace {

constexpr std::size_t kBkPixels = 640 * 448;
constexpr std::size_t kTbPicturePixels = std::size_t{kTbWidth} * TbPictureHeight(0);

Bytes BkGame() {
  const Bytes opaque = BkPackage(CountingPixels(kBkPixels));
  const std::size_t stored = kBkPixels - 6400;
  const Bytes translucent = ImagePackage(
      StoredPalette256(0x40), {}, EncodedChunkList(CountingPixels(stored, 7), {stored}, false));
  return BkArchive({{0x800, opaque}, {0x100000, translucent}, {0x800, opaque}});
}

// The records end to end, then 2048-byte blocks to the end of the file whose record's end entry,
// 0xFFFFFF, gives a length past the read buffer: the walk skips the first and ends there. (Records
// of no chunks up to the end would make some 800 more pictures to convert on every run.)
Bytes SpriteGame(FileKind kind) {
  const Bytes runOn = SpriteLayoutHeader(
      {4, 3, 10, 1, {{0, 0}, {16 * 5, 0}, {16 * 10, 0}, {0, 8 * 8}, {16 * 2, 8 * 1}}});
  Bytes sheet(224 * 40, 7);
  const Bytes noise = NoisePixels(1200, 11);
  std::copy(noise.begin(), noise.end(), sheet.begin());
  const Bytes plain = SpriteLayoutHeader({8, 8, 224, 2, {{0, 0}, {16 * 50, 8 * 50}}});

  Bytes file = SpriteRecord(runOn, CountingPixels(240, 1), 4096);
  const Bytes second = SpriteRecord(plain, sheet, 6144);
  file.insert(file.end(), second.begin(), second.end());
  const std::size_t last = file.size();
  file.resize(static_cast<std::size_t>(kindSizeTable[kind]), 0);
  for (std::size_t block = last; block + 8 <= file.size(); block += 2048) {
    PutLe24(file, block + 4, 0xFFFFFF);
  }
  return file;
}

Bytes PrGame() {
  return PrFile({{0, EncodedChunkList(CountingPixels(1024, 3), {1024}, false)},
                 {1, EncodedChunkList(CountingPixels(768, 8), {500, 268}, false)},
                 {3, EncodedChunkList(CountingPixels(22528), {22528}, false)}});
}

Bytes TbGame() {
  Bytes file(kTbBinSize, 0);
  PutBytes(file, 0, CountingPixels(kTbPicturePixels, 5));
  PutBytes(file, kTbColourTables, StoredPalette256());
  PutBytes(file, TbColourTableStart(21), StoredPalette256(0x40));
  return file;
}

}  // namespace

std::vector<uint8_t> PackFuzzGame(FileKind kind) {
  switch (kind) {
    case KindBK: return BkGame();
    case KindBU:
    case KindFC: return SpriteGame(kind);
    case KindPR: return PrGame();
    case KindTB: return TbGame();
    default: return {};
  }
}
