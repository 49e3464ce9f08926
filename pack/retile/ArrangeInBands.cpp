#include "pack/retile/ArrangeInBands.h"

#include <cstddef>
#include <list>
#include <optional>

namespace {

// A block of a tile's pixels that shares its sheet bytes with a block of another tile: the last
// runOn columns of a band's last tile, rows 0 to tileHeight - 2 (with the band's first tile, one
// row down) and its last row (with the next band's first tile, row 0), and those blocks of the
// first tiles.
struct Block {
  int32_t row;
  int32_t rows;
  int32_t column;
};

class TileBlocks {
 public:
  TileBlocks(std::span<const uint8_t> indexes, const TileGeometry& g, int32_t runOn)
      : indexes_(indexes),
        width_(g.pictureWidth),
        runOn_(runOn),
        lastRows_{0, g.tileHeight - 1, g.tileWidth - runOn},
        lastRow_{g.tileHeight - 1, 1, g.tileWidth - runOn},
        firstRows_{1, g.tileHeight - 1, 0},
        firstRow_{0, 1, 0} {}

  // The last tile of a band, last, agrees with the band's first tile, first.
  bool SameBand(const TileSpot& last, const TileSpot& first) const {
    return Same(last, lastRows_, first, firstRows_);
  }
  // The last tile of a band, last, agrees with the next band's first tile, next.
  bool NextBand(const TileSpot& last, const TileSpot& next) const {
    return Same(last, lastRow_, next, firstRow_);
  }
  // Digests of the blocks that NextBand compares: equal blocks have equal digests.
  uint64_t LastRowDigest(const TileSpot& tile) const { return Digest(tile, lastRow_); }
  uint64_t FirstRowDigest(const TileSpot& tile) const { return Digest(tile, firstRow_); }

 private:
  bool Same(const TileSpot& a, const Block& blockA, const TileSpot& b, const Block& blockB) const {
    for (int32_t r = 0; r < blockA.rows; ++r) {
      const uint8_t* rowA = Row(a, blockA, r);
      const uint8_t* rowB = Row(b, blockB, r);
      for (int32_t c = 0; c < runOn_; ++c) {
        if (rowA[c] != rowB[c]) return false;
      }
    }
    return true;
  }

  uint64_t Digest(const TileSpot& tile, const Block& block) const {
    uint64_t digest = 0xCBF29CE484222325u;  // FNV-1a
    for (int32_t r = 0; r < block.rows; ++r) {
      const uint8_t* row = Row(tile, block, r);
      for (int32_t c = 0; c < runOn_; ++c) digest = (digest ^ row[c]) * 0x100000001B3u;
    }
    return digest;
  }

  const uint8_t* Row(const TileSpot& tile, const Block& block, int32_t r) const {
    return indexes_.data() +
           static_cast<std::size_t>(tile.y + block.row + r) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(tile.x + block.column);
  }

  std::span<const uint8_t> indexes_;
  int32_t width_;
  int32_t runOn_;
  Block lastRows_, lastRow_, firstRows_, firstRow_;
};

// A tile still to be placed, with the digests of its blocks that begin and end a band's last row.
struct Waiting {
  TileSpot spot;
  uint64_t firstRow;
  uint64_t lastRow;
};
using Pool = std::list<Waiting>;

// Takes count tiles from the front of pool into order.
void TakeMiddle(Pool& pool, std::size_t count, std::vector<ArrangedTile>& order) {
  for (std::size_t i = 0; i < count; ++i) {
    order.push_back({pool.front().spot, false});
    pool.pop_front();
  }
}

}  // namespace

BandShape ShapeOfBands(int32_t stride, int32_t tileWidth) {
  // The walk's rule: a tile starts at column c; the band ends when c + tileWidth >= stride.
  int32_t last = 0;
  while (last + tileWidth < stride) last += tileWidth;
  return {last / tileWidth + 1, last + tileWidth - stride};
}

std::vector<ArrangedTile> ArrangeInBands(const std::vector<TileSpot>& cover,
                                         std::span<const uint8_t> indexes,
                                         const TileGeometry& geometry, int32_t stride) {
  const BandShape shape = ShapeOfBands(stride, geometry.tileWidth);
  std::vector<ArrangedTile> order;
  if (shape.runOn == 0) {
    for (const TileSpot& spot : cover) order.push_back({spot, false});
    return order;
  }
  const TileBlocks blocks(indexes, geometry, shape.runOn);
  const auto middle = static_cast<std::size_t>(shape.tilesPerBand - 2);
  Pool pool;
  for (const TileSpot& spot : cover) {
    pool.push_back({spot, blocks.FirstRowDigest(spot), blocks.LastRowDigest(spot)});
  }
  while (!pool.empty()) {
    // The band's first tile is at the front of the pool.
    const TileSpot first = pool.front().spot;
    pool.pop_front();
    order.push_back({first, false});
    if (pool.size() <= middle) {
      // The band ends before its last place, whose bytes run on.
      TakeMiddle(pool, pool.size(), order);
      return order;
    }
    const bool lastOfAll = pool.size() == middle + 1;
    // A last tile that agrees with this band's first and, unless it is the last of all, with a
    // tile to begin the next band.
    auto last = pool.end();
    auto next = pool.end();
    for (auto l = pool.begin(); l != pool.end() && last == pool.end(); ++l) {
      if (!blocks.SameBand(l->spot, first)) continue;
      if (lastOfAll) {
        last = l;
        break;
      }
      for (auto n = pool.begin(); n != pool.end(); ++n) {
        if (n != l && n->firstRow == l->lastRow && blocks.NextBand(l->spot, n->spot)) {
          last = l;
          next = n;
          break;
        }
      }
    }
    if (last != pool.end()) {
      const TileSpot lastSpot = last->spot;
      std::optional<Waiting> nextBand;  // the tile that begins the next band
      if (next != pool.end()) {
        nextBand = *next;
        pool.erase(next);
      }
      pool.erase(last);
      TakeMiddle(pool, middle, order);
      order.push_back({lastSpot, false});
      if (nextBand) pool.push_front(*nextBand);
      continue;
    }
    // No tile agrees: a filler takes the last place, on the spot of the tile that begins the next
    // band, which covers it.
    const Waiting nextBand = pool.back();
    pool.pop_back();
    TakeMiddle(pool, middle, order);
    order.push_back({nextBand.spot, true});
    pool.push_front(nextBand);
  }
  return order;
}
