/*
 * Assembles whole game files for tests out of the smaller builders: pixels are cut and compressed
 * into chunk lists, lists become packages or records, and these are laid into files filled up to
 * the size the game's file has.
 */
#include "tests/support/PackFixtures.h"

#include <random>

#include "encode/EncodeLzss.h"
#include "extract/PrBinLayout.h"
#include "extract/SpriteFileLayout.h"

// Sizes are taken from decoded one after another and must not add up to more than it holds; bytes
// beyond their sum are left out.
Bytes EncodedChunkList(const Bytes& decoded, const std::vector<std::size_t>& sizes, bool endEntry) {
  std::vector<Bytes> chunks;
  std::size_t position = 0;
  for (const std::size_t size : sizes) {
    chunks.push_back(EncodeLzss(std::span<const uint8_t>(decoded).subspan(position, size)));
    position += size;
  }
  return ChunkList(chunks, endEntry);
}

Bytes NoisePixels(std::size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(count);
  for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random());
  return pixels;
}

// Each table entry is an offset and a size, so entry 1 sits at bytes 16 and 20. Packages must
// start after the table.
Bytes BkArchive(const std::vector<BkEntry>& entries) {
  Bytes file(kBkAfsSize, 0);
  PutBytes(file, 0, {'A', 'F', 'S', 0});
  PutLe32(file, 4, static_cast<uint32_t>(entries.size()));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    PutLe32(file, 8 + 8 * k, static_cast<uint32_t>(entries[k].offset));
    PutLe32(file, 12 + 8 * k, static_cast<uint32_t>(entries[k].package.size()));
    PutBytes(file, entries[k].offset, entries[k].package);
  }
  return file;
}

// The three sizes add up to 286720, or 640 x 448, so pixels must hold at least that many.
Bytes BkPackage(const Bytes& pixels) {
  return ImagePackage(StoredPalette256(), {},
                      EncodedChunkList(pixels, {100000, 90000, 96720}, false));
}

Bytes SpriteRecord(const Bytes& layout, const Bytes& sheet, std::size_t length) {
  Bytes record = ImagePackage(
      StoredPalette256(), layout,
      EncodedChunkList(sheet, {sheet.size() / 2, sheet.size() - sheet.size() / 2}, true));
  const std::size_t endEntry = 2048 + 4 + 4 * 2;
  const std::size_t dataEnd = record.size() - 2048;
  // The end entry has to lead RecordLength to the wanted length. The true data end is kept if it
  // already does; otherwise the entry points two bytes before the record's end, as offsets count
  // from byte 2048.
  const bool keepsLength = RecordLength(dataEnd) == length;
  PutLe24(record, endEntry, static_cast<uint32_t>(keepsLength ? dataEnd : length - 2050));
  record.resize(length, 0);
  return record;
}

Bytes FcFile(const std::vector<Bytes>& records) {
  Bytes file;
  for (const Bytes& record : records) file.insert(file.end(), record.begin(), record.end());
  while (file.size() < kFcBinSize) {
    // A record of no chunks whose end entry carries it as far as the read buffer allows.
    const std::size_t length = std::min<std::size_t>(kFcBinSize - file.size(), 0x80000);
    Bytes filler(length, 0);
    // With a chunk count of zero, the end entry is the first one, at 2048 + 4.
    PutLe24(filler, 2052, static_cast<uint32_t>(length - 2050));
    file.insert(file.end(), filler.begin(), filler.end());
  }
  return file;
}

Bytes PrFile(const std::vector<std::pair<int32_t, Bytes>>& slots) {
  Bytes file(kPrBinSize, 0);
  for (const auto& [slot, list] : slots) PutBytes(file, PrBlockStart(slot), list);
  // The colour tables are written after the slots, so they replace whatever a slot put at the same
  // place.
  for (int32_t block = 10; block <= 17; ++block)
    PutBytes(file, PrBlockStart(block), StoredPalette256());
  Bytes sixteen(64);
  for (std::size_t i = 0; i < 16; ++i) {
    PutBytes(sixteen, 4 * i,
             {static_cast<uint8_t>(16 * i), static_cast<uint8_t>(255 - 16 * i), 90, 0x80});
  }
  PutBytes(file, PrBlockStart(9), sixteen);
  return file;
}
