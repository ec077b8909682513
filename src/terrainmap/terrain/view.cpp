// The part of the terrain drawn and its raster's points.
#include "terrainmap/terrain/view.h"

#include <algorithm>

namespace terrainmap::surface {

View ViewOf(int64_t width, int64_t breadth, const std::optional<std::array<int64_t, 4>>& window) {
  View view;
  if (window) {
    view.x0 = std::clamp<int64_t>((*window)[0], 0, width);
    view.y0 = std::clamp<int64_t>((*window)[1], 0, breadth);
    view.x1 = std::clamp<int64_t>((*window)[2], view.x0, width);
    view.y1 = std::clamp<int64_t>((*window)[3], view.y0, breadth);
  } else {
    view.x1 = width;
    view.y1 = breadth;
  }
  const int64_t span = std::max(view.x1 - view.x0, view.y1 - view.y0);
  view.step = std::max<int64_t>(1, (span + kMostPoints - 2) / (kMostPoints - 1));
  view.columns = (view.x1 - view.x0) / view.step + 1;
  view.rows = (view.y1 - view.y0) / view.step + 1;
  return view;
}

bool InView(const View& view, const TerrainTile& tile) {
  // The footprints reach half a step beyond the view; in half cells, to stay whole.
  return 2 * tile.x < 2 * view.x1 + view.step &&
         2 * (tile.x + tile.width) > 2 * view.x0 - view.step &&
         2 * tile.y < 2 * view.y1 + view.step &&
         2 * (tile.y + tile.breadth) > 2 * view.y0 - view.step;
}

}  // namespace terrainmap::surface
