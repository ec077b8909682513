// Footprints: their geometry on a tile, the blocks laid on them, and what a grid gives each.
#include "terrainmap/terrain/footprint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace terrainmap::surface {
namespace {

// An area, in cells or points squared, too small to be other than rounding.
constexpr double kSliver = 1e-9;

// What grid's blocks give the part of a tile's footprint that is box (in the grid's points):
// the sum of value × area, the area with a height, and whether a hole is there.
struct Gathered {
  double sum = 0, area = 0;
  bool hole = false;
};

// A place along one axis of a grid's blocks: corner k of the summed-area table, and the share f
// of block k beyond it (of the block as the domain cuts it).
struct Spot {
  int64_t k = 0;
  double f = 0;
};

Spot Locate(double p, double start, double size, int64_t blocks, double low, double high) {
  p = std::clamp(p, low, high);
  Spot spot;
  spot.k = std::clamp<int64_t>(static_cast<int64_t>(std::floor((p - start) / size + kSliver)), 0,
                               blocks - 1);
  const double from = std::max(start + static_cast<double>(spot.k) * size, low);
  const double to = std::min(start + static_cast<double>(spot.k + 1) * size, high);
  spot.f = to > from ? std::clamp((p - from) / (to - from), 0.0, 1.0) : 0;
  if (spot.f > 1 - kSliver) {
    spot = {spot.k + 1, 0};
  } else if (spot.f < kSliver) {
    spot.f = 0;
  }
  return spot;
}

// A summed-area table's sum over the blocks north-west of (u, v), the blocks there taken as their
// points spread evenly over them.
template <typename Sum>
double Corner(const std::vector<Sum>& table, int64_t columns, const Spot& u, const Spot& v) {
  const auto at = [&](int64_t i, int64_t j) {
    return static_cast<double>(table[static_cast<size_t>(j * (columns + 1) + i)]);
  };
  double sum = at(u.k, v.k) * (1 - u.f) * (1 - v.f);
  if (u.f > 0) {
    sum += at(u.k + 1, v.k) * u.f * (1 - v.f);
  }
  if (v.f > 0) {
    sum += at(u.k, v.k + 1) * (1 - u.f) * v.f;
    if (u.f > 0) {
      sum += at(u.k + 1, v.k + 1) * u.f * v.f;
    }
  }
  return sum;
}

Gathered Gather(const GridSummary& grid, const Box& box) {
  Gathered got;
  const GridLayout& l = grid.layout;
  if (grid.made_rows == 0) {
    got.hole = true;
    return got;
  }
  const std::array<double, 4> d = DomainOf(l, grid.columns, grid.rows);
  const auto across = [&](double p) {
    return Locate(p, l.west, l.size_x, grid.block_columns, d[0], d[2]);
  };
  const auto down = [&](double p) {
    return Locate(p, l.north, l.size_y, grid.block_rows, d[1], d[3]);
  };
  const Spot u0 = across(box.x0), u1 = across(box.x1);
  Spot v0 = down(box.y0), v1 = down(box.y1);
  // Rows of blocks no value reached: holes.
  const auto made = [&](Spot& v) {
    if (v.k + (v.f > 0 ? 1 : 0) > grid.made_rows) {
      got.hole = true;
      v = {grid.made_rows, 0};
    }
  };
  made(v0);
  made(v1);
  const auto total = [&](const auto& table) {
    const int64_t c = grid.block_columns;
    return Corner(table, c, u1, v1) - Corner(table, c, u0, v1) - Corner(table, c, u1, v0) +
           Corner(table, c, u0, v0);
  };
  got.sum = total(grid.sums);
  got.area = total(grid.areas);
  got.hole = got.hole || total(grid.holes) > kSliver;
  return got;
}

// What an edge's points (values, a grid of them along it) give the stretch from..to of it (in
// points), each point standing for the square of its spacing around it, those at its ends half.
Gathered AlongEdge(const std::vector<float>& values, double from, double to) {
  Gathered got;
  const auto last = static_cast<double>(values.size() - 1);
  from = std::max(from, 0.0);
  to = std::min(to, last);
  const auto first = static_cast<size_t>(std::max(0.0, std::floor(from + 0.5)));
  for (size_t k = first; k < values.size() && static_cast<double>(k) - 0.5 < to; ++k) {
    const auto at = static_cast<double>(k);
    const double part = std::min({at + 0.5, to, last}) - std::max({at - 0.5, from, 0.0});
    if (part <= kSliver) {
      continue;
    }
    if (std::isnan(values[k])) {
      got.hole = true;
    } else {
      got.sum += part * static_cast<double>(values[k]);
      got.area += part;
    }
  }
  return got;
}

// What a tile on the terrain's border gives the parts of footprint (in cells) that lie beyond
// it: its edges' values, carried out square to them, and its corners' beyond its corners. In the
// grid's points squared.
Gathered Beyond(const OnTile& on, const GridSummary& grid, const Box& footprint) {
  Gathered got;
  const Box& t = on.tile;
  const auto add = [&](const Gathered& part, double depth) {
    got.sum += part.sum * depth;
    got.area += part.area * depth;
    got.hole = got.hole || part.hole;
  };
  // How far the footprint reaches out past each side, in points.
  const double west = on.border[0] ? std::max(0.0, t.x0 - footprint.x0) * on.per_x : 0;
  const double east = on.border[2] ? std::max(0.0, footprint.x1 - t.x1) * on.per_x : 0;
  const double north = on.border[1] ? std::max(0.0, footprint.y1 - t.y1) * on.per_y : 0;
  const double south = on.border[3] ? std::max(0.0, t.y0 - footprint.y0) * on.per_y : 0;
  // The stretch of each side the footprint spans, in points along it.
  const double u0 = (std::max(footprint.x0, t.x0) - t.x0) * on.per_x;
  const double u1 = (std::min(footprint.x1, t.x1) - t.x0) * on.per_x;
  const double v0 = (t.y1 - std::min(footprint.y1, t.y1)) * on.per_y;
  const double v1 = (t.y1 - std::max(footprint.y0, t.y0)) * on.per_y;
  const auto& e = grid.edges;
  if (west > 0 && v1 > v0) {
    add(AlongEdge(e[kWestEdge], v0, v1), west);
  }
  if (east > 0 && v1 > v0) {
    add(AlongEdge(e[kEastEdge], v0, v1), east);
  }
  if (north > 0 && u1 > u0) {
    add(AlongEdge(e[kNorthEdge], u0, u1), north);
  }
  if (south > 0 && u1 > u0) {
    add(AlongEdge(e[kSouthEdge], u0, u1), south);
  }
  const auto corner = [&](float value, double area) {
    if (area > kSliver) {
      add({std::isnan(value) ? 0.0 : static_cast<double>(value), std::isnan(value) ? 0.0 : 1.0,
           std::isnan(value)},
          area);
    }
  };
  corner(e[kNorthEdge].front(), west * north);
  corner(e[kNorthEdge].back(), east * north);
  corner(e[kSouthEdge].front(), west * south);
  corner(e[kSouthEdge].back(), east * south);
  return got;
}

}  // namespace

OnTile OnTileOf(const TerrainTile& tile, int64_t columns, int64_t rows, int64_t width,
                int64_t breadth, int64_t step) {
  OnTile on;
  on.per_x = static_cast<double>(columns - 1) / static_cast<double>(tile.width);
  on.per_y = static_cast<double>(rows - 1) / static_cast<double>(tile.breadth);
  const int64_t east = tile.x + tile.width, north = tile.y + tile.breadth;
  on.tile = {static_cast<double>(tile.x), static_cast<double>(east), static_cast<double>(tile.y),
             static_cast<double>(north)};
  on.border = {tile.x <= 0, north >= breadth, east >= width, tile.y <= 0};
  const double half = static_cast<double>(step) / 2;
  on.reached = {on.tile.x0 - (on.border[0] ? half : 0), on.tile.x1 + (on.border[2] ? half : 0),
                on.tile.y0 - (on.border[3] ? half : 0), on.tile.y1 + (on.border[1] ? half : 0)};
  return on;
}

// The columns (rows) of the raster whose footprints reach into low..high (cells), along an axis
// whose points are at origin + i × sign × step; those beyond the raster's sides too.
std::pair<int64_t, int64_t> Reaching(double low, double high, int64_t origin, int sign,
                                     int64_t step) {
  const auto s = static_cast<double>(step);
  // A point at p reaches in when p + step/2 > low and p − step/2 < high.
  double first = (low - s / 2 - static_cast<double>(origin)) / s;
  double last = (high + s / 2 - static_cast<double>(origin)) / s;
  if (sign < 0) {
    std::swap(first, last);
    first = -first;
    last = -last;
  }
  return {static_cast<int64_t>(std::floor(first)) + 1, static_cast<int64_t>(std::ceil(last)) - 1};
}

int64_t FineBlock(const View& view, int64_t lattice) {
  const int64_t side = std::gcd(view.step, lattice);
  return side > 0 ? side : view.step;
}

int64_t BlocksFor(const TerrainTile& tile, int64_t columns, int64_t rows, int64_t block_cells) {
  const auto across = [&](int64_t points, int64_t cells) {
    // Blocks of block_cells, or of a point where those are smaller; two more for the ends.
    const double size =
        std::max(1.0, static_cast<double>(block_cells) * static_cast<double>(points - 1) /
                          static_cast<double>(cells));
    return static_cast<int64_t>(std::ceil(static_cast<double>(points) / size)) + 2;
  };
  return across(columns, tile.width) * across(rows, tile.breadth);
}

GridLayout LayoutFor(const View& view, const TerrainTile& tile, int64_t columns, int64_t rows,
                     int64_t width, int64_t breadth, int64_t block_cells) {
  GridLayout layout;
  if (!InView(view, tile)) {
    layout.kept = false;
    return layout;
  }
  const OnTile on = OnTileOf(tile, columns, rows, width, breadth, view.step);
  layout.reach = {0, 0, 0, 0};  // edge points shared, halved; beyond the border, Beyond
  const auto block = static_cast<double>(block_cells);
  if (block * on.per_x <= 1 || block * on.per_y <= 1) {
    return layout;  // a block a point, each its square, whole or cut alike
  }
  layout.size_x = block * on.per_x;
  layout.size_y = block * on.per_y;
  // On the footprints' sides: the west one of column 0, the north one of row 0.
  const auto step = static_cast<double>(view.step);
  layout.west = (static_cast<double>(view.x0) - step / 2 - static_cast<double>(tile.x)) * on.per_x;
  layout.north = (static_cast<double>(tile.y + tile.breadth - view.y1) - step / 2) * on.per_y;
  return layout;
}

double GridValue(const GridSummary& grid, double u, double v) {
  const GridLayout& l = grid.layout;
  // Block k's centre is at start + (k + 1/2) × size.
  const auto at = [](double point, double start, double size, int64_t blocks) {
    return std::clamp((point - start) / size - 0.5, 0.0, static_cast<double>(blocks - 1));
  };
  const double bu = at(u, l.west, l.size_x, grid.block_columns);
  const double bv = at(v, l.north, l.size_y, grid.block_rows);
  const auto i = static_cast<int64_t>(std::floor(bu)), j = static_cast<int64_t>(std::floor(bv));
  const double fu = bu - static_cast<double>(i), fv = bv - static_cast<double>(j);
  const int64_t width = grid.block_columns + 1;
  // A block's own sum, from the table's four corners around it.
  const auto block = [&](const auto& table, int64_t column, int64_t row) {
    const auto t = [&](int64_t c, int64_t r) {
      return static_cast<double>(table[static_cast<size_t>(r * width + c)]);
    };
    return t(column + 1, row + 1) - t(column, row + 1) - t(column + 1, row) + t(column, row);
  };
  double sum = 0;
  for (int dj = 0; dj < 2; ++dj) {
    for (int di = 0; di < 2; ++di) {
      const double weight = (di == 0 ? 1 - fu : fu) * (dj == 0 ? 1 - fv : fv);
      if (weight <= 0) {
        continue;
      }
      const int64_t column = std::min(i + di, grid.block_columns - 1);
      const int64_t row = std::min(j + dj, grid.block_rows - 1);
      if (row >= grid.made_rows) {
        return std::numeric_limits<double>::quiet_NaN();
      }
      const double area = block(grid.areas, column, row);
      if (block(grid.holes, column, row) > kSliver || area <= kSliver) {
        return std::numeric_limits<double>::quiet_NaN();
      }
      sum += weight * block(grid.sums, column, row) / area;
    }
  }
  return sum;
}

// What a tile (lying on the terrain as on says) gives the points of view reached (first and last
// column, first and last row), each relative to the first.
void PartsOf(const View& view, const GridSummary& grid, const OnTile& on,
             std::array<int64_t, 4> reached, std::vector<PointPart>* parts) {
  const auto step = static_cast<double>(view.step);
  const bool blocks = step * on.per_x >= 1 && step * on.per_y >= 1;
  const auto [first_column, last_column, first_row, last_row] = reached;
  for (int64_t row = first_row; row <= last_row; ++row) {
    const auto y = static_cast<double>(view.y1 - row * view.step);
    for (int64_t column = first_column; column <= last_column; ++column) {
      const auto x = static_cast<double>(view.x0 + column * view.step);
      const Box footprint = Box{x - step / 2, x + step / 2, y - step / 2, y + step / 2};
      const double area = footprint.Cut(on.reached).Area();
      if (area <= kSliver * step * step) {
        continue;
      }
      Gathered got;
      if (blocks) {
        // The footprint on the tile in the grid's points, then beyond it; back in cells.
        const Box inside = footprint.Cut(on.tile);
        if (inside.Area() > kSliver * step * step) {
          got = Gather(grid,
                       {(inside.x0 - on.tile.x0) * on.per_x, (inside.x1 - on.tile.x0) * on.per_x,
                        (on.tile.y1 - inside.y1) * on.per_y, (on.tile.y1 - inside.y0) * on.per_y});
        }
        const Gathered beyond = Beyond(on, grid, footprint);
        const double cells = 1 / (on.per_x * on.per_y);
        got = {(got.sum + beyond.sum) * cells, (got.area + beyond.area) * cells,
               got.hole || beyond.hole};
      } else {
        const double value = GridValue(
            grid,
            std::clamp((x - on.tile.x0) * on.per_x, 0.0, static_cast<double>(grid.columns - 1)),
            std::clamp((on.tile.y1 - y) * on.per_y, 0.0, static_cast<double>(grid.rows - 1)));
        got.hole = std::isnan(value);
        got.sum = got.hole ? 0 : value * area;
        got.area = got.hole ? 0 : area;
      }
      parts->push_back({got.sum, static_cast<float>(got.area),
                        static_cast<int16_t>(column - first_column),
                        static_cast<int16_t>(row - first_row), got.hole});
    }
  }
}

}  // namespace terrainmap::surface
