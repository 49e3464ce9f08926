#include "tests/support/ReferenceSprite.h"

#include "core/Bytes.h"
#include "tests/support/ReferenceDecodeLzss.h"

namespace {

constexpr std::size_t kSheetRoom = 0x8D800;  // what the converter decodes a sheet into

ReferenceSprite ReadRecord(std::span<const uint8_t> file, std::size_t start, int32_t width,
                           int32_t height) {
  ReferenceSprite record;
  record.start = start;
  const std::span<const uint8_t> bytes = file.subspan(start);
  if (bytes.size() < 4096) return record;
  // The chunk directory at byte 2048: a 16-bit count, two unread bytes, then 4 bytes a chunk (a
  // 24-bit offset from byte 2048) and the end entry, whose offset E gives the record's length: the
  // smallest multiple of 2048 that is at least 2048 + E + 2.
  const uint8_t* directory = bytes.data() + 2048;
  const uint32_t chunks = ReadLe16(directory);
  if (2052 + 4 * chunks + 3 > 4096) return record;
  const uint32_t end = ReadLe24(directory + 4 + 4 * chunks);
  record.length = (end + 2048 + 2 + 2047) / 2048 * 2048;
  const std::size_t available = std::min(record.length, bytes.size());

  std::vector<uint8_t> sheet(kSheetRoom + 18, 0);
  std::size_t decoded = 0;
  for (uint32_t c = 0; c < chunks; ++c) {
    const std::size_t at = 2048 + ReadLe24(directory + 4 + 4 * c);
    if (at >= available) return record;
    const DecodeResult out = ReferenceDecodeLzss(bytes.data() + at, available - at,
                                                 sheet.data() + decoded, kSheetRoom - decoded);
    if (out.fault != Fault::None) return record;
    decoded += static_cast<std::size_t>(out.count);
  }

  // The layout header at byte 1024.
  const uint8_t* layout = bytes.data() + 1024;
  const uint32_t tiles = ReadLe16(layout + 6);
  const uint32_t tileWidth = ReadLe16(layout + 8);
  const uint32_t tileHeight = ReadLe16(layout + 10);
  const uint32_t stride = ReadLe16(layout + 28);
  const std::size_t plainBytes = std::size_t{16} * layout[35] * stride;
  if (tiles > 244 || plainBytes > decoded) return record;
  record.plain.assign(sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(plainBytes));

  // Tiles side by side in bands of tileHeight rows below the plain picture; a band ends when the
  // next tile would start at or past the end of its row.
  record.sprite.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  std::size_t band = plainBytes;
  std::size_t column = 0;
  for (uint32_t k = 0; k < tiles; ++k) {
    const std::size_t x = ReadLe16(layout + 48 + 4 * k) >> 4;
    const std::size_t y = ReadLe16(layout + 50 + 4 * k) >> 3;
    for (std::size_t r = 0; r < tileHeight; ++r) {
      for (std::size_t b = 0; b < tileWidth; ++b) {
        const std::size_t from = band + column + r * stride + b;
        const std::size_t to = (y + r) * static_cast<std::size_t>(width) + x + b;
        if (from >= decoded || to >= record.sprite.size()) return record;
        record.sprite[to] = sheet[from];
      }
    }
    if (column + tileWidth >= stride) {
      column = 0;
      band += std::size_t{stride} * tileHeight;
    } else {
      column += tileWidth;
    }
  }
  record.sound = true;
  return record;
}

}  // namespace

std::vector<ReferenceSprite> ReadReferenceSprites(std::span<const uint8_t> file, int32_t width,
                                                  int32_t height) {
  std::vector<ReferenceSprite> records;
  std::size_t start = 0;
  while (start < file.size()) {
    records.push_back(ReadRecord(file, start, width, height));
    if (records.back().length == 0) break;
    start += records.back().length;
  }
  return records;
}
