// The raster's points from the tiles' grids: what each tile gives the footprints it reaches,
// added up.
#include "terrainmap/terrain/heights.h"

#include <algorithm>
#include <span>

namespace terrainmap::surface {

// One slot per point of the view in sums_, areas_ and flags_, at row × columns + column, all zero
// to start: a point with no area and no flags reads as kNone.
HeightRaster::HeightRaster(const View& view, int64_t width, int64_t breadth)
    : view_(view),
      width_(width),
      breadth_(breadth),
      sums_(static_cast<size_t>(view.columns * view.rows), 0),
      areas_(sums_.size(), 0),
      flags_(sums_.size(), 0) {}

namespace {

// An area, in cells squared, too small to be other than rounding.
constexpr double kSliver = 1e-9;

// a / b rounded down, b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates toward zero, so a nonzero remainder with the signs apart takes one more
  // off: -7 / 2 gives -3 remainder -1, so -4, while 7 / 2 stays 3.
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

}  // namespace

void HeightRaster::Add(const TerrainTile& tile, const GridSummary* grid) {
  if (!InView(view_, tile)) {
    return;
  }
  // A tile at or past any side of the terrain never takes AddSmall's kept parts.
  const bool border = tile.x <= 0 || tile.y <= 0 || tile.x + tile.width >= width_ ||
                      tile.y + tile.breadth >= breadth_;
  if (grid != nullptr && !border && tile.width <= view_.step && tile.breadth <= view_.step) {
    AddSmall(tile, *grid);
    return;
  }
  // With no grid, there is a point per cell corner, so a tile 10 cells wide gives 11 columns.
  const int64_t columns = grid != nullptr ? grid->columns : tile.width + 1;
  const int64_t rows = grid != nullptr ? grid->rows : tile.breadth + 1;
  OnTile on = OnTileOf(tile, columns, rows, width_, breadth_, view_.step);
  if (grid == nullptr) {
    on.reached = on.tile;  // hatched where it is, no further
  }
  // The points reached, within the view.
  auto [first_column, last_column] =
      Reaching(on.reached.x0, on.reached.x1, view_.x0, 1, view_.step);
  // Rows count south from the view's north side y1, hence direction -1 where columns take +1 from
  // x0.
  auto [first_row, last_row] = Reaching(on.reached.y0, on.reached.y1, view_.y1, -1, view_.step);
  first_column = std::max<int64_t>(0, first_column);
  last_column = std::min(last_column, view_.columns - 1);
  first_row = std::max<int64_t>(0, first_row);
  last_row = std::min(last_row, view_.rows - 1);
  if (grid == nullptr) {
    const auto step = static_cast<double>(view_.step);
    for (int64_t row = first_row; row <= last_row; ++row) {
      for (int64_t column = first_column; column <= last_column; ++column) {
        const auto x = static_cast<double>(view_.x0 + column * view_.step);
        const auto y = static_cast<double>(view_.y1 - row * view_.step);
        // Flag 2 goes to each point whose step-wide square overlaps the tile by more than a
        // sliver, the sliver scaled by step² to stay relative to the footprint.
        if (Box{x - step / 2, x + step / 2, y - step / 2, y + step / 2}.Cut(on.tile).Area() >
            kSliver * step * step) {
          flags_[Index(column, row)] |= 2;
        }
      }
    }
    return;
  }
  std::vector<Part> parts;
  PartsOf(view_, *grid, on, {first_column, last_column, first_row, last_row}, &parts);
  Give(tile, parts.data(), parts.size(), first_column, first_row);
}

int64_t HeightRaster::Division::Of(int64_t next, int64_t step) {
  const int64_t ahead = next - value;
  // The remainder is carried on only when next is less than a step ahead, so at most one carry is
  // needed; anything else is divided afresh. With step 4 and value 5 (quotient 1, remainder 1),
  // next 7 gives remainder 3; next 8 gives 4, carried to 0 with quotient 2.
  if (known && ahead >= 0 && ahead < step) {
    remainder += ahead;
    if (remainder >= step) {
      remainder -= step;
      ++quotient;
    }
  } else {
    quotient = FloorDiv(next, step);
    remainder = next - quotient * step;
    known = true;
  }
  value = next;
  return quotient;
}

void HeightRaster::AddSmall(const TerrainTile& tile, const GridSummary& grid) {
  // Where it lies within a step of the points, and the point at or before its corner.
  const int64_t step = view_.step, north = tile.y + tile.breadth;
  const int64_t column = column_.Of(tile.x - view_.x0, step);
  const int64_t row = row_of_.Of(view_.y1 - north, step);
  const Alike alike{&grid, tile.width, tile.breadth, view_.y1 - north - row * step};
  // A new made_ makes every entry of given_ stale at once, with no clearing; made_ 0 means nothing
  // has been made yet.
  if (!(alike == row_) || made_ == 0) {
    row_ = alike;
    ++made_;
    given_.resize(static_cast<size_t>(step));
  }
  // This is the division's remainder, so it runs from 0 to step - 1.
  Given& given = given_[static_cast<size_t>(tile.x - view_.x0 - column * step)];
  if (given.made != made_) {
    const OnTile on = OnTileOf(tile, grid.columns, grid.rows, width_, breadth_, step);
    const auto [first_column, last_column] =
        Reaching(on.reached.x0, on.reached.x1, view_.x0, 1, step);
    const auto [first_row, last_row] = Reaching(on.reached.y0, on.reached.y1, view_.y1, -1, step);
    std::vector<Part> parts;
    PartsOf(view_, grid, on, {first_column, last_column, first_row, last_row}, &parts);
    given.made = made_;
    given.count = static_cast<uint8_t>(std::min(parts.size(), std::size(given.parts)));
    for (size_t i = 0; i < given.count; ++i) {
      given.parts[i] = parts[i];
      // Rebased from the first point reached to the tile's own point, so the entry serves any
      // alike tile at this place across; Give applies each tile's base and multiplier to the kept
      // area and sum.
      given.parts[i].column = static_cast<int16_t>(parts[i].column + first_column - column);
      given.parts[i].row = static_cast<int16_t>(parts[i].row + first_row - row);
    }
  }
  Give(tile, given.parts, given.count, column, row);
}

void HeightRaster::Give(const TerrainTile& tile, const Part* parts, size_t count,
                        int64_t first_column, int64_t first_row) {
  for (const Part& part : std::span(parts, count)) {
    const int64_t column = first_column + part.column, row = first_row + part.row;
    if (column < 0 || column >= view_.columns || row < 0 || row >= view_.rows) {
      continue;
    }
    const size_t index = Index(column, row);
    if (part.hole) {
      // A hole only flags the point; its area still adds in, and KindAt checks the flag first.
      flags_[index] |= 1;
    }
    // base is weighed by the part's area and multiplier scales part.sum; HeightAt divides the
    // total by areas_.
    sums_[index] += tile.base * static_cast<double>(part.area) + tile.multiplier * part.sum;
    areas_[index] += part.area;
  }
}

PointKind HeightRaster::KindAt(int64_t column, int64_t row) const {
  const size_t index = Index(column, row);
  if ((flags_[index] & 1) != 0) {
    return PointKind::kNoData;
  }
  if (areas_[index] > 0) {
    return PointKind::kHeight;
  }
  return (flags_[index] & 2) != 0 ? PointKind::kNotRead : PointKind::kNone;
}

double HeightRaster::HeightAt(int64_t column, int64_t row) const {
  const size_t index = Index(column, row);
  // Only for kHeight, whose areas_ is above zero.
  return sums_[index] / static_cast<double>(areas_[index]);
}

}  // namespace terrainmap::surface
