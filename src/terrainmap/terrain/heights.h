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

#include "terrainmap/terrain/footprint.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/tile.h"
#include "terrainmap/terrain/view.h"

namespace terrainmap::surface {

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

  const View& view() const { return view_; }
  PointKind KindAt(int64_t column, int64_t row) const;
  // The height of a point of kind kHeight, in feet.
  double HeightAt(int64_t column, int64_t row) const;

 private:
  using Part = PointPart;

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
  // A value divided by the raster's step, rounded down, carried on from the value before where
  // it can: tiles come mostly along a row, whose north repeats and whose x each follows the last
  // by less than a step.
  struct Division {
    int64_t value = 0, quotient = 0, remainder = 0;
    bool known = false;
    // next / step rounded down, step above 0.
    int64_t Of(int64_t next, int64_t step);
  };
  // Add for a tile within a step off the border, whose points are those alike tiles reach: the
  // point at or before its north-west corner, and its parts from there, which given_ keeps.
  void AddSmall(const TerrainTile& tile, const GridSummary& grid);
  // Adds a tile's parts from the point at first_column, first_row (those off the view dropped).
  void Give(const TerrainTile& tile, const Part* parts, size_t count, int64_t first_column,
            int64_t first_row);

  View view_;
  int64_t width_, breadth_;
  Division column_, row_of_;    // the last tile's west side and north side
  Alike row_;                   // the tiles whose places across given_ keeps
  uint64_t made_ = 0;           // a number for row_, new whenever it changes
  std::vector<Given> given_;    // by place across, a step of them
  std::vector<double> sums_;    // height × area, over the footprint's area with a height
  std::vector<float> areas_;    // in cells squared
  std::vector<uint8_t> flags_;  // 1: NODATA, 2: not read
};

}  // namespace terrainmap::surface
