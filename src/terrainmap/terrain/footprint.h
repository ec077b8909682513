// What a tile's grid gives the footprints of a picture's points: the grid kept in blocks laid on
// them, each footprint's exact average of the grid points under it (each standing for the square
// of its spacing around it, halved where two tiles share it, carried out past the terrain's
// border as the edge's value), or, where a point is closer than the grid's spacing, the grid's
// height there.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/tile.h"
#include "terrainmap/terrain/view.h"

namespace terrainmap::surface {

// A rectangle: west, east, and south and north (cells) or north and south (a grid's points).
struct Box {
  double x0, x1, y0, y1;
  double Area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
  Box Cut(const Box& o) const {
    return {std::max(x0, o.x0), std::min(x1, o.x1), std::max(y0, o.y0), std::min(y1, o.y1)};
  }
};

// How a tile's grid lies on it: its points per cell across and down; the tile, in cells; which
// of its sides (west, north, east, south) are on the terrain's border, where a pixel's footprint
// reaches beyond it (by half a pixel at most) and its edge stands for what lies there; and the
// part of the terrain its pixels reach, the tile and those half pixels.
struct OnTile {
  double per_x = 1, per_y = 1;
  Box tile{};
  std::array<bool, 4> border{};
  Box reached{};
};

// How tile, with a grid of columns × rows points, lies on the terrain of width by breadth cells
// drawn a point every step cells.
OnTile OnTileOf(const TerrainTile& tile, int64_t columns, int64_t rows, int64_t width,
                int64_t breadth, int64_t step);

// The columns (rows) of the raster whose footprints reach into low..high (cells), along an axis
// whose points are at origin + i × sign × step; those beyond the raster's sides too.
std::pair<int64_t, int64_t> Reaching(double low, double high, int64_t origin, int sign,
                                     int64_t step);

// What a tile gives one point: the sum of value × area (Base and VerticalMultiplier aside), that
// area (cells squared), and whether a hole is there; its column and row from a point of the tile.
struct PointPart {
  double sum = 0;
  float area = 0;
  int16_t column = 0, row = 0;
  bool hole = false;
};

// What a tile lying as on says gives the points of view reached (its first and last column,
// first and last row), each placed from the first, from grid.
void PartsOf(const View& view, const GridSummary& grid, const OnTile& on,
             std::array<int64_t, 4> reached, std::vector<PointPart>* parts);

// How a grid of columns × rows points is kept for tile drawn in view (width by breadth cells of
// terrain): edges alone for a tile out of view; a point a block where pixels are smaller than its
// spacing, or where blocks of block_cells would be; else blocks block_cells a side (a divisor of
// the view's step) laid on the sides of tile's pixels' footprints, so that every footprint of a
// tile whose corner lies a multiple of block_cells from tile's is made of whole blocks.
GridLayout LayoutFor(const View& view, const TerrainTile& tile, int64_t columns, int64_t rows,
                     int64_t width, int64_t breadth, int64_t block_cells);

// The side of the blocks, in cells, that makes every footprint of every tile whose corners lie on
// lattice (cells; 0 for none yet) whole blocks: the lattice's greatest common divisor with the
// view's step.
int64_t FineBlock(const View& view, int64_t lattice);

// The blocks a grid of columns × rows points kept in blocks of block_cells for tile takes.
int64_t BlocksFor(const TerrainTile& tile, int64_t columns, int64_t rows, int64_t block_cells);

// The height of grid at point column u, row v (in its points, fractions between), Base and
// VerticalMultiplier aside: taken linearly between its blocks' centres. NaN where a block it
// needs has no height.
double GridValue(const GridSummary& grid, double u, double v);

}  // namespace terrainmap::surface
