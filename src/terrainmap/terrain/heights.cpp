// Sampling the tiles' grids at the raster's points.
#include "terrainmap/terrain/heights.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

HeightRaster::HeightRaster(const View& view)
    : view_(view),
      sums_(static_cast<size_t>(view.columns * view.rows), 0),
      counts_(sums_.size(), 0),
      flags_(sums_.size(), 0) {}

double GridValue(const GridSummary& grid, double u, double v) {
  const auto block = static_cast<double>(grid.block);
  // A block's centre, in points, is at block × k + (block − 1) / 2.
  const auto at = [&](double point, int64_t blocks) {
    return std::clamp((point - (block - 1) / 2) / block, 0.0, static_cast<double>(blocks - 1));
  };
  const double bu = at(u, grid.block_columns), bv = at(v, grid.block_rows);
  const auto i = static_cast<int64_t>(std::floor(bu)), j = static_cast<int64_t>(std::floor(bv));
  const double fu = bu - static_cast<double>(i), fv = bv - static_cast<double>(j);
  double sum = 0;
  for (int dj = 0; dj < 2; ++dj) {
    for (int di = 0; di < 2; ++di) {
      const double weight = (di == 0 ? 1 - fu : fu) * (dj == 0 ? 1 - fv : fv);
      if (weight <= 0) {
        continue;
      }
      const int64_t column = std::min(i + di, grid.block_columns - 1);
      const int64_t row = std::min(j + dj, grid.block_rows - 1);
      sum += weight * grid.blocks[static_cast<size_t>(row * grid.block_columns + column)];
    }
  }
  return sum;
}

void HeightRaster::Add(const TerrainTile& tile, const GridSummary* grid) {
  const int64_t east = tile.x + tile.width, north = tile.y + tile.breadth;
  const int64_t step = view_.step;
  // The raster's columns and rows that the tile holds, edges included.
  const int64_t first_column = std::max<int64_t>(0, (tile.x - view_.x0 + step - 1) / step);
  const int64_t last_column =
      std::min(view_.columns - 1, (east - view_.x0) < 0 ? -1 : (east - view_.x0) / step);
  const int64_t first_row = std::max<int64_t>(0, (view_.y1 - north + step - 1) / step);
  const int64_t last_row =
      std::min(view_.rows - 1, (view_.y1 - tile.y) < 0 ? -1 : (view_.y1 - tile.y) / step);
  if (tile.x > view_.x1 || east < view_.x0 || tile.y > view_.y1 || north < view_.y0) {
    return;
  }
  for (int64_t row = first_row; row <= last_row; ++row) {
    const int64_t y = view_.y1 - row * step;
    for (int64_t column = first_column; column <= last_column; ++column) {
      const int64_t x = view_.x0 + column * step;
      const size_t index = Index(column, row);
      if (grid == nullptr) {
        flags_[index] |= 2;
        continue;
      }
      const double u = static_cast<double>(x - tile.x) * static_cast<double>(grid->columns - 1) /
                       static_cast<double>(tile.width);
      const double v = static_cast<double>(north - y) * static_cast<double>(grid->rows - 1) /
                       static_cast<double>(tile.breadth);
      const double value = GridValue(*grid, u, v);
      if (std::isnan(value)) {
        flags_[index] |= 1;
      } else if (counts_[index] < 255) {
        sums_[index] += tile.base + tile.multiplier * value;
        ++counts_[index];
      }
    }
  }
}

PointKind HeightRaster::KindAt(int64_t column, int64_t row) const {
  const size_t index = Index(column, row);
  if ((flags_[index] & 1) != 0) {
    return PointKind::kNoData;
  }
  if (counts_[index] > 0) {
    return PointKind::kHeight;
  }
  return (flags_[index] & 2) != 0 ? PointKind::kNotRead : PointKind::kNone;
}

double HeightRaster::HeightAt(int64_t column, int64_t row) const {
  const size_t index = Index(column, row);
  return sums_[index] / counts_[index];
}

}  // namespace terrainmap::surface
