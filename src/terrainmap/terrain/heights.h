// The heights of the terrain as the picture shows them: a raster of points a whole number of
// cells apart over the terrain or a window of it, each point standing for the square of that many
// cells around it (its footprint). A point's height is the average of the grid points under its
// footprint, each grid point standing for the square of its spacing around it, where a pixel
// spans a grid point or more; where it spans less (a coarse grid drawn closely), the grid's
// height at the point, taken linearly between its points.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/seams.h"

namespace terrainmap::surface {

// The part of the terrain drawn, in cells (x0 <= x1 west to east, y0 <= y1 south to north), and
// the raster's points over it: column i at x0 + i × step, row j at y1 − j × step (row 0 the north).
struct View {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int64_t step = 1;
  int64_t columns = 1, rows = 1;
};

// The points a side, at most, of the raster.
inline constexpr int64_t kMostPoints = 1025;

// The view of the whole terrain (width by breadth cells), or of window within it, at as few cells
// a point as keep it within kMostPoints a side (at least one).
View ViewOf(int64_t width, int64_t breadth, const std::optional<std::array<int64_t, 4>>& window);

// Whether tile reaches into the footprint of some point of view.
bool InView(const View& view, const TerrainTile& tile);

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

// What a point of the raster is.
enum class PointKind : uint8_t { kNone, kHeight, kNoData, kNotRead };

class HeightRaster {
 public:
  // view: the points; width and breadth: the terrain's, in cells.
  HeightRaster(const View& view, int64_t width, int64_t breadth);

  // Adds what tile gives the points whose footprints it reaches into, from grid; nullptr for a
  // file not read. A point whose footprint holds a grid point without a height is NODATA,
  // whatever else it holds.
  void Add(const TerrainTile& tile, const GridSummary* grid);

  // What a tile gives one point: the sum of value × area (Base and VerticalMultiplier aside),
  // that area (cells squared), and whether a hole is there; its column and row from the first
  // point the tile reaches.
  struct Part {
    double sum = 0;
    float area = 0;
    int16_t column = 0, row = 0;
    bool hole = false;
  };

  const View& view() const { return view_; }
  PointKind KindAt(int64_t column, int64_t row) const;
  // The height of a point of kind kHeight, in feet.
  double HeightAt(int64_t column, int64_t row) const;

 private:
  size_t Index(int64_t column, int64_t row) const {
    return static_cast<size_t>(row * view_.columns + column);
  }
  // Tiles within a step, off the terrain's border, that lie alike on the points' footprints (the
  // same grid and size, the same place within a step across and down) give them alike. What the
  // last of them gave is kept for each place across, for one place down: tiles come mostly row
  // by row, alike all along a row of them but for where they lie across.
  struct Alike {
    const GridSummary* grid = nullptr;
    int64_t width = 0, breadth = 0, down = 0;
    bool operator==(const Alike&) const = default;
  };
  struct Given {
    uint64_t made = 0;  // the row of alike tiles it was made for (made_), 0 for none
    uint8_t count = 0;  // of parts: a tile within a step reaches 2 by 2 points at most
    Part parts[4];
  };
  // Add for a tile within a step off the border, whose points are those alike tiles reach: the
  // point at or before its north-west corner, and its parts from there, which given_ keeps.
  void AddSmall(const TerrainTile& tile, const GridSummary& grid);
  // Adds a tile's parts from the point at first_column, first_row (those off the view dropped).
  void Give(const TerrainTile& tile, const Part* parts, size_t count, int64_t first_column,
            int64_t first_row);

  View view_;
  int64_t width_, breadth_;
  Alike row_;                   // the tiles whose places across given_ keeps
  uint64_t made_ = 0;           // a number for row_, new whenever it changes
  std::vector<Given> given_;    // by place across, a step of them
  std::vector<double> sums_;    // height × area, over the footprint's area with a height
  std::vector<float> areas_;    // in cells squared
  std::vector<uint8_t> flags_;  // 1: NODATA, 2: not read
};

// The height of grid at point column u, row v (in its points, fractions between), Base and
// VerticalMultiplier aside: taken linearly between its blocks' centres. NaN where a block it
// needs has no height.
double GridValue(const GridSummary& grid, double u, double v);

}  // namespace terrainmap::surface
