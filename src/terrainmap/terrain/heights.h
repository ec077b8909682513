// The heights of the terrain as the picture shows them: a raster of points a whole number of
// cells apart over the terrain or a window of it, each point's height taken from the tiles whose
// grids hold it (between grid points, linearly; from a grid kept in blocks, its blocks').
#pragma once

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

// What a point of the raster is.
enum class PointKind : uint8_t { kNone, kHeight, kNoData, kNotRead };

class HeightRaster {
 public:
  explicit HeightRaster(const View& view);

  // Adds the heights tile gives the points it holds (its edges included), from grid; nullptr for
  // a file not read. A point that one tile gives no height is NODATA, whatever another gives it.
  void Add(const TerrainTile& tile, const GridSummary* grid);

  const View& view() const { return view_; }
  PointKind KindAt(int64_t column, int64_t row) const;
  // The height of a point of kind kHeight, in feet.
  double HeightAt(int64_t column, int64_t row) const;

 private:
  size_t Index(int64_t column, int64_t row) const {
    return static_cast<size_t>(row * view_.columns + column);
  }
  View view_;
  std::vector<double> sums_;
  std::vector<uint8_t> counts_;  // heights added, up to 255
  std::vector<uint8_t> flags_;   // 1: NODATA, 2: not read
};

// The height of grid at point column u, row v (in its points, fractions between), Base and
// VerticalMultiplier aside: taken linearly between its blocks' centres. NaN where a block it
// needs has no height.
double GridValue(const GridSummary& grid, double u, double v);

}  // namespace terrainmap::surface
