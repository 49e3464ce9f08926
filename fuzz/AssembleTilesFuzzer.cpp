// AssembleTiles on any sprite layout, sheet and picture size.
//
// Input: bytes 0-1 and 2-3 give imageWidth and imageHeight (their low 10 bits), bytes 4-1027 are
// the 1024-byte layout header, the rest is the decoded sheet. Sheet and picture are heap blocks of
// exactly their sizes, so that the sanitizer sees any access past them. The picture must match the
// tile walk as the format describes it, done here with every access checked, and a layout that
// breaks a limit must be reported rather than drawn.
#include <cstring>
#include <memory>
#include <vector>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "decode/AssembleTiles.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kInputHead = 4;

struct ExpectedPicture {
  std::vector<uint8_t> pixels;
  bool drawable;  // every tile lies inside the picture and the sheet, and there are at most 244
};

// The tile walk: tiles in bands of tileHeight rows below the plain picture, a new band once the
// next tile would start at or past the stride; each tile row copied as one unclipped run.
ExpectedPicture WalkTiles(const uint8_t* sheet, std::size_t sheetBytes, const uint8_t* header,
                          std::size_t width, std::size_t height) {
  ExpectedPicture expected{std::vector<uint8_t>(width * height, 0), true};
  const std::size_t tileCount = ReadLe16(header + 6);
  const std::size_t tileWidth = ReadLe16(header + 8);
  const std::size_t tileHeight = ReadLe16(header + 10);
  const std::size_t stride = ReadLe16(header + 28);
  if (tileCount > 244) {
    expected.drawable = false;
    return expected;
  }
  std::size_t bandStart = 16 * std::size_t{header[35]} * stride;
  std::size_t column = 0;
  for (std::size_t k = 0; k < tileCount; ++k) {
    const std::size_t x = ReadLe16(header + 48 + 4 * k) >> 4;
    const std::size_t y = ReadLe16(header + 50 + 4 * k) >> 3;
    for (std::size_t r = 0; r < tileHeight && tileWidth > 0; ++r) {
      const std::size_t to = (y + r) * width + x;
      const std::size_t from = bandStart + column + r * stride;
      if (to + tileWidth > width * height || from + tileWidth > sheetBytes) {
        expected.drawable = false;
        return expected;
      }
      std::memcpy(expected.pixels.data() + to, sheet + from, tileWidth);
    }
    if (column + tileWidth >= stride) {
      column = 0;
      bandStart += stride * tileHeight;
    } else {
      column += tileWidth;
    }
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kInputHead + kLayoutSize) return 0;
  const std::size_t width = ReadLe16(data) & 0x3FF;
  const std::size_t height = ReadLe16(data + 2) & 0x3FF;
  const std::unique_ptr<uint8_t[]> header(new uint8_t[kLayoutSize]);
  std::memcpy(header.get(), data + kInputHead, kLayoutSize);
  const std::size_t sheetBytes = size - kInputHead - kLayoutSize;
  const std::unique_ptr<uint8_t[]> sheet(new uint8_t[sheetBytes]);
  std::memcpy(sheet.get(), data + kInputHead + kLayoutSize, sheetBytes);
  const std::unique_ptr<uint8_t[]> out(new uint8_t[width * height]);

  const DecodeResult result =
      AssembleTiles(sheet.get(), sheetBytes, header.get(), out.get(), static_cast<int32_t>(width),
                    static_cast<int32_t>(height));
  const ExpectedPicture expected = WalkTiles(sheet.get(), sheetBytes, header.get(), width, height);

  FUZZ_CHECK(result.count == 16 * header[kLayoutPlainStrips], "returned %d for %u plain strips",
             result.count, header[kLayoutPlainStrips]);
  FUZZ_CHECK((result.fault == Fault::None) == expected.drawable, "fault %d for a layout that %s",
             static_cast<int>(result.fault), expected.drawable ? "fits" : "breaks a limit");
  if (result.fault == Fault::None) {
    FUZZ_CHECK(width * height == 0 ||
                   std::memcmp(out.get(), expected.pixels.data(), width * height) == 0,
               "the picture differs from the tile walk");
  } else {
    FUZZ_CHECK(result.fault == Fault::TooManyTiles || result.fault == Fault::TileOutsidePicture ||
                   result.fault == Fault::TileOutsideSheet,
               "unexpected fault %d", static_cast<int>(result.fault));
    FUZZ_CHECK((result.fault == Fault::TooManyTiles) == (ReadLe16(header.get() + 6) > 244),
               "TooManyTiles does not match tileCount %u", ReadLe16(header.get() + 6));
  }
  return 0;
}
