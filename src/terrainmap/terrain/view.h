// The part of the terrain a picture draws, in cells, and the raster of points over it: as few
// cells apart as keep it within kMostPoints a side.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "terrainmap/terrain/tile.h"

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

}  // namespace terrainmap::surface
