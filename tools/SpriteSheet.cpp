/*
 * Cuts a drawing into tiles, packs them into a sheet and writes the header that places them. The
 * work runs in a fixed order: choose the tiles, give each a start in the sheet, size the sheet by
 * the farthest tile, copy the pixels, write the placements. Tile k has the same number in the tile
 * list, the starts and the header. EstimateFullArt stands apart and measures what covering the
 * whole drawing would take.
 */
#include "tools/SpriteSheet.h"

#include <algorithm>
#include <stdexcept>

#include "encode/EncodeLzss.h"
#include "tools/LittleEndian.h"

namespace {

constexpr std::size_t kHeaderSize = 1024;
// (1024 - 48) / 4 = 244, so the last placement ends with the header.
constexpr std::size_t kMaxTiles = 244;  // placements from header byte 48 to its end
constexpr int32_t kNoTile = -1;

struct Tile {
  int32_t x;  // left column in the sprite
  int32_t y;  // top row in the sprite
};

// The grid cells that get a tile, in row order.
std::vector<Tile> ChooseTiles(const IndexImage& sprite, const SpriteLayout& layout,
                              SampleRandom& random) {
  // Columns before the origin, and those after the last whole tile, stay uncovered: with a width
  // of 40, tiles 16 wide and origin 5, tiles start at 5 and 21, leaving out 0 to 4 and 37 to 39.
  const int32_t originX = random.Below(layout.tileWidth);
  const int32_t originY = random.Below(layout.tileHeight);
  std::vector<Tile> tiles;
  for (int32_t y = originY; y + layout.tileHeight <= sprite.height; y += layout.tileHeight) {
    for (int32_t x = originX; x + layout.tileWidth <= sprite.width; x += layout.tileWidth) {
      // Only a drawn cell draws a random number below, even once the tile list is full, so a
      // change to the drawing or to the order of that test shifts every later random choice.
      bool drawn = false;
      for (int32_t r = 0; r < layout.tileHeight && !drawn; ++r) {
        for (int32_t c = 0; c < layout.tileWidth && !drawn; ++c)
          drawn = sprite.At(x + c, y + r) != 0;
      }
      // A few drawn cells go without a tile: the finished sprite shows index 0 there.
      if (drawn && !random.OneIn(9) && tiles.size() < kMaxTiles) tiles.push_back({x, y});
    }
  }
  return tiles;
}

}  // namespace

SpriteSheet BuildSpriteSheet(const IndexImage& sprite, const IndexImage& plain,
                             const SpriteLayout& layout, uint8_t filler, SampleRandom& random) {
  const auto stride = static_cast<std::size_t>(layout.sheetStride);
  const auto tileWidth = static_cast<std::size_t>(layout.tileWidth);
  const auto tileHeight = static_cast<std::size_t>(layout.tileHeight);
  const std::size_t plainRows = 16 * static_cast<std::size_t>(layout.plainStrips);
  if (tileWidth >= stride) throw std::logic_error("a band must hold more than one tile");
  // Ensures that the plain pixels fill exactly the rows above the first band. With no strips the
  // height must be 0 and the width is not checked.
  if (plain.height != static_cast<int32_t>(plainRows) ||
      (plainRows > 0 && plain.width != layout.sheetStride)) {
    throw std::logic_error("the plain picture does not match the layout");
  }

  const std::vector<Tile> tiles = ChooseTiles(sprite, layout, random);
  // Where every tile starts in the sheet: bands below the plain picture, a new band when the next
  // tile would start at or past the end of the row.
  std::vector<std::size_t> starts;
  std::size_t band = plainRows * stride;
  std::size_t column = 0;
  std::size_t sheetEnd = band;
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    starts.push_back(band + column);
    sheetEnd = std::max(sheetEnd, band + column + (tileHeight - 1) * stride + tileWidth);
    // With a stride of 64 and tiles 24 wide, tiles start at 0, 24 and 48. The third runs 8 bytes
    // into each following row, over columns 0 to 7, where it meets the band's first tile and, from
    // its last row, the next band's.
    if (column + tileWidth >= stride) {
      column = 0;
      band += stride * tileHeight;
    } else {
      column += tileWidth;
    }
  }

  SpriteSheet result;
  // Rounds up to whole rows: an end at 1000 with a stride of 64 gives 1024.
  result.sheet.assign((sheetEnd + stride - 1) / stride * stride, filler);
  std::copy(plain.pixels.begin(), plain.pixels.end(), result.sheet.begin());
  result.assembled = IndexImage(sprite.width, sprite.height, 0);

  std::vector<int32_t> owner(result.sheet.size(), kNoTile);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    for (std::size_t r = 0; r < tileHeight; ++r) {
      for (std::size_t c = 0; c < tileWidth; ++c) {
        const int32_t x = tiles[k].x + static_cast<int32_t>(c);
        const int32_t y = tiles[k].y + static_cast<int32_t>(r);
        const std::size_t at = starts[k] + r * stride + c;
        // The first tile to reach a byte sets it for good. The assembled picture is read back from
        // the sheet, not from the drawing, so it shows the shared bytes as both tiles will see
        // them.
        if (owner[at] == kNoTile) {
          owner[at] = static_cast<int32_t>(k);
          result.sheet[at] = sprite.At(x, y);
        }
        result.assembled.At(x, y) = result.sheet[at];
      }
    }
  }

  result.layoutHeader.assign(kHeaderSize, 0);
  std::vector<uint8_t>& header = result.layoutHeader;
  PutLe16(header, 6, static_cast<uint32_t>(tiles.size()));
  PutLe16(header, 8, static_cast<uint32_t>(layout.tileWidth));
  PutLe16(header, 10, static_cast<uint32_t>(layout.tileHeight));
  PutLe16(header, 28, static_cast<uint32_t>(layout.sheetStride));
  header[35] = static_cast<uint8_t>(layout.plainStrips);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    // x in 1/16 and y in 1/8 of a pixel; the walk drops the fraction.
    const auto xFraction = static_cast<uint32_t>(layout.fractionBits ? random.Below(16) : 0);
    const auto yFraction = static_cast<uint32_t>(layout.fractionBits ? random.Below(8) : 0);
    // x = 37 with fraction 5 is stored as 37 * 16 + 5 = 597. The 16-bit fields hold x below 4096
    // and y below 8192.
    PutLe16(header, 48 + 4 * k, static_cast<uint32_t>(tiles[k].x) << 4 | xFraction);
    PutLe16(header, 50 + 4 * k, static_cast<uint32_t>(tiles[k].y) << 3 | yFraction);
  }
  return result;
}

// Uses no random numbers, leaves no drawn cell out and applies no tile limit, so cells can exceed
// 244.
FullArt EstimateFullArt(const IndexImage& sprite, const IndexImage& plain,
                        const SpriteLayout& layout) {
  std::vector<uint8_t> sheet = plain.pixels;
  std::size_t cells = 0;
  for (int32_t y = 0; y < sprite.height; y += layout.tileHeight) {
    for (int32_t x = 0; x < sprite.width; x += layout.tileWidth) {
      // With a width of 100 and tiles 24 wide, the cell at 96 moves to 76. The sprite must be at
      // least one tile wide and high, or the position turns negative.
      const int32_t left = std::min(x, sprite.width - layout.tileWidth);
      const int32_t top = std::min(y, sprite.height - layout.tileHeight);
      std::vector<uint8_t> cell;
      bool drawn = false;
      for (int32_t r = 0; r < layout.tileHeight; ++r) {
        for (int32_t c = 0; c < layout.tileWidth; ++c) {
          cell.push_back(sprite.At(left + c, top + r));
          drawn = drawn || cell.back() != 0;
        }
      }
      if (!drawn) continue;
      ++cells;
      // Cells are appended whole, one after another, not side by side in bands, so the compressed
      // size is an estimate.
      sheet.insert(sheet.end(), cell.begin(), cell.end());
    }
  }
  return {cells, EncodeLzss(sheet).size()};
}
