#include "pack/retile/CoverWithTiles.h"

#include <algorithm>
#include <cstddef>

namespace {

// The painted pixels of a picture (those not colour 0), with their counts over any rectangle.
class PaintedPixels {
 public:
  PaintedPixels(std::span<const uint8_t> indexes, int32_t width, int32_t height)
      : width_(width), height_(height), sums_(Index(width, height) + 1, 0) {
    for (int32_t y = 0; y < height; ++y) {
      uint32_t row = 0;
      for (int32_t x = 0; x < width; ++x) {
        row += indexes[Pixel(x, y)] != 0 ? 1 : 0;
        sums_[Index(x + 1, y + 1)] = sums_[Index(x + 1, y)] + row;
      }
    }
  }

  // How many of the pixels in columns [x0, x1) of rows [y0, y1) are painted; the bounds are
  // clipped to the picture.
  uint32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return 0;
    return sums_[Index(x1, y1)] - sums_[Index(x0, y1)] - sums_[Index(x1, y0)] +
           sums_[Index(x0, y0)];
  }

  std::size_t Pixel(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

 private:
  // The sums have a row and a column of zeros before the picture's.
  std::size_t Index(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) +
           static_cast<std::size_t>(x);
  }

  int32_t width_;
  int32_t height_;
  std::vector<uint32_t> sums_;
};

// The first cell line of a grid whose lines fall on origin, origin + size, ...: at or before 0.
int32_t FirstLine(int32_t origin, int32_t size) { return origin > 0 ? origin - size : 0; }

// The cells of the grid at origin (originX, originY) that hold painted pixels, each as a tile moved
// inward where the cell runs past the picture's edge.
std::vector<TileSpot> GridCover(const PaintedPixels& painted, const TileGeometry& g,
                                int32_t originX, int32_t originY) {
  std::vector<TileSpot> tiles;
  for (int32_t y = FirstLine(originY, g.tileHeight); y < g.pictureHeight; y += g.tileHeight) {
    for (int32_t x = FirstLine(originX, g.tileWidth); x < g.pictureWidth; x += g.tileWidth) {
      if (painted.Count(x, y, x + g.tileWidth, y + g.tileHeight) == 0) continue;
      tiles.push_back({std::clamp(x, 0, g.pictureWidth - g.tileWidth),
                       std::clamp(y, 0, g.pictureHeight - g.tileHeight)});
    }
  }
  return tiles;
}

// The grid, of all tileWidth x tileHeight origins, with the fewest cells to cover.
std::vector<TileSpot> BestGridCover(const PaintedPixels& painted, const TileGeometry& g) {
  std::size_t fewest = SIZE_MAX;
  TileSpot best{0, 0};
  for (int32_t originY = 0; originY < g.tileHeight; ++originY) {
    for (int32_t originX = 0; originX < g.tileWidth; ++originX) {
      std::size_t cells = 0;
      for (int32_t y = FirstLine(originY, g.tileHeight); y < g.pictureHeight && cells < fewest;
           y += g.tileHeight) {
        for (int32_t x = FirstLine(originX, g.tileWidth); x < g.pictureWidth; x += g.tileWidth) {
          cells += painted.Count(x, y, x + g.tileWidth, y + g.tileHeight) > 0 ? 1 : 0;
        }
      }
      if (cells < fewest) {
        fewest = cells;
        best = {originX, originY};
      }
    }
  }
  return GridCover(painted, g, best.x, best.y);
}

// The sweep: the first painted pixel not yet covered, in row order, sets the next tile's top row
// (the rows above it need nothing more); of the left edges that cover that pixel it takes the one
// that covers the most pixels still to cover, the rightmost of equals.
std::vector<TileSpot> SweepCover(std::span<const uint8_t> indexes, const PaintedPixels& painted,
                                 const TileGeometry& g) {
  std::vector<uint8_t> left(indexes.size());
  for (std::size_t i = 0; i < indexes.size(); ++i) left[i] = indexes[i] != 0 ? 1 : 0;
  std::vector<uint32_t> columns;  // pixels still to cover in each column of the candidates' rows
  std::vector<TileSpot> tiles;
  for (int32_t y = 0; y < g.pictureHeight; ++y) {
    for (int32_t x = 0; x < g.pictureWidth; ++x) {
      if (left[painted.Pixel(x, y)] == 0) continue;
      const int32_t top = std::min(y, g.pictureHeight - g.tileHeight);
      const int32_t lowest = std::max(0, x - g.tileWidth + 1);
      const int32_t highest = std::min(x, g.pictureWidth - g.tileWidth);
      const int32_t span = highest - lowest + g.tileWidth;
      columns.assign(static_cast<std::size_t>(span), 0);
      for (int32_t r = top; r < top + g.tileHeight; ++r) {
        for (int32_t c = 0; c < span; ++c) {
          columns[static_cast<std::size_t>(c)] += left[painted.Pixel(lowest + c, r)];
        }
      }
      uint32_t covered = 0;
      for (int32_t c = 0; c < g.tileWidth; ++c) covered += columns[static_cast<std::size_t>(c)];
      uint32_t most = covered;
      int32_t bestLeft = lowest;
      for (int32_t edge = lowest + 1; edge <= highest; ++edge) {
        const auto c = static_cast<std::size_t>(edge - lowest);
        covered += columns[c + static_cast<std::size_t>(g.tileWidth) - 1] - columns[c - 1];
        if (covered >= most) {
          most = covered;
          bestLeft = edge;
        }
      }
      tiles.push_back({bestLeft, top});
      for (int32_t r = top; r < top + g.tileHeight; ++r) {
        std::fill_n(left.begin() + static_cast<std::ptrdiff_t>(painted.Pixel(bestLeft, r)),
                    g.tileWidth, uint8_t{0});
      }
    }
  }
  return tiles;
}

// Leaves out, last first, every tile whose painted pixels all lie under other tiles as well.
void DropNeedlessTiles(std::vector<TileSpot>& tiles, std::span<const uint8_t> indexes,
                       const PaintedPixels& painted, const TileGeometry& g) {
  std::vector<uint32_t> under(indexes.size(), 0);  // how many tiles cover each pixel
  const auto eachPixel = [&](const TileSpot& tile, auto&& visit) {
    for (int32_t r = 0; r < g.tileHeight; ++r) {
      const std::size_t row = painted.Pixel(tile.x, tile.y + r);
      for (std::size_t i = row; i < row + static_cast<std::size_t>(g.tileWidth); ++i) visit(i);
    }
  };
  for (const TileSpot& tile : tiles) eachPixel(tile, [&](std::size_t i) { ++under[i]; });
  for (std::size_t t = tiles.size(); t-- > 0;) {
    bool needed = false;
    eachPixel(tiles[t],
              [&](std::size_t i) { needed = needed || (indexes[i] != 0 && under[i] == 1); });
    if (needed) continue;
    eachPixel(tiles[t], [&](std::size_t i) { --under[i]; });
    tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(t));
  }
}

}  // namespace

std::vector<TileSpot> CoverWithTiles(std::span<const uint8_t> indexes,
                                     const TileGeometry& geometry) {
  const PaintedPixels painted(indexes, geometry.pictureWidth, geometry.pictureHeight);
  std::vector<TileSpot> grid = BestGridCover(painted, geometry);
  DropNeedlessTiles(grid, indexes, painted, geometry);
  std::vector<TileSpot> sweep = SweepCover(indexes, painted, geometry);
  DropNeedlessTiles(sweep, indexes, painted, geometry);
  std::vector<TileSpot>& fewer = sweep.size() < grid.size() ? sweep : grid;
  std::stable_sort(fewer.begin(), fewer.end(), [](const TileSpot& a, const TileSpot& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return std::move(fewer);
}
