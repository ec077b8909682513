// Matching the tiles' edges as they come, and measuring each seam at the points of both grids
// through the hull of their value pairs, which serves every pair of multipliers alike.
#include "terrainmap/terrain/seams.h"

#include <algorithm>
#include <cmath>

#include "format/facts.h"

namespace terrainmap::surface {
namespace {

constexpr double kOnPoint = 1e-9;  // how near a point, in its spacing, counts as on it

// The raw value of edge at position cells from its start (west or south end), the tile being
// length cells along it; NaN where a point it needs has no height.
double EdgeValue(const GridSummary& grid, Edge edge, int64_t length, double position) {
  const std::vector<float>& values = grid.edges[static_cast<size_t>(edge)];
  const auto intervals = static_cast<double>(values.size() - 1);
  // East and west edges run from north to south.
  const bool north_first = edge == kEastEdge || edge == kWestEdge;
  double u = (north_first ? static_cast<double>(length) - position : position) * intervals /
             static_cast<double>(length);
  u = std::clamp(u, 0.0, intervals);
  const double whole = std::floor(u);
  const double part = u - whole;
  const auto i = static_cast<size_t>(whole);
  if (part < kOnPoint || i + 1 >= values.size()) {
    return values[i];
  }
  if (part > 1 - kOnPoint) {
    return values[i + 1];
  }
  return values[i] + (values[i + 1] - values[i]) * part;
}

// The length of tile along a line of the kind given, and where it starts along it.
int64_t LengthAlong(const TerrainTile& tile, bool vertical) {
  return vertical ? tile.breadth : tile.width;
}
int64_t StartAlong(const TerrainTile& tile, bool vertical) {
  return vertical ? tile.y : tile.x;
}

double Cross(const double* o, const double* a, const double* b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

}  // namespace

double EdgeHeight(const TerrainTile& tile, const GridSummary& grid, Edge edge, double position) {
  const bool vertical = edge == kEastEdge || edge == kWestEdge;
  return tile.base + tile.multiplier * EdgeValue(grid, edge, LengthAlong(tile, vertical), position);
}

size_t SeamFinder::PairHash::operator()(const PairKey& k) const {
  uint64_t h = k.first_file * 0x9E3779B97F4A7C15ull ^ k.second_file;
  for (const int64_t v : {k.first_length, k.first_offset, k.second_length, k.second_offset,
                          k.length, int64_t{k.vertical}}) {
    h = (h ^ static_cast<uint64_t>(v)) * 0xFF51AFD7ED558CCDull;
  }
  return static_cast<size_t>(h ^ (h >> 29));
}

size_t SeamFinder::GroupHash::operator()(const GroupKey& k) const {
  const uint64_t h = (k.first_file * 0x9E3779B97F4A7C15ull ^ k.second_file) * 4 +
                     (k.vertical ? 2u : 0u) + (k.forced ? 1u : 0u);
  return static_cast<size_t>(h ^ (h >> 31));
}

SeamFinder::SeamFinder(std::vector<const GridSummary*> grids, SeamOptions options,
                       std::function<void(const Seam&)> measured)
    : grids_(std::move(grids)), options_(options), measured_(std::move(measured)) {}

void SeamFinder::Grid(uint32_t file, const GridSummary* grid) {
  if (file >= grids_.size()) {
    grids_.resize(file + 1, nullptr);
  }
  grids_[file] = grid;
}

bool SeamFinder::MeetsHeld(const Held& held, EdgeLine line, int64_t start, int64_t end) const {
  return held.line.vertical == line.vertical && held.line.coordinate == line.coordinate &&
         held.stretch.start == start && held.stretch.end == end;
}

void SeamFinder::FlushEast() {
  if (held_east_) {
    const Held held = *held_east_;
    held_east_.reset();
    AddEdge(held.line, held.stretch.start, held.stretch.end, 0, held.stretch.tile);
  }
}

void SeamFinder::PopNorth() {
  if (++north_first_ * 2 >= held_north_.size()) {
    held_north_.erase(held_north_.begin(),
                      held_north_.begin() + static_cast<ptrdiff_t>(north_first_));
    north_first_ = 0;
  }
}

void SeamFinder::FlushNorth(int64_t through) {
  // Held in the order of their lines and starts: the first ones, up to the line through.
  while (NorthHeld() && held_north_[north_first_].line.coordinate <= through) {
    const Held edge = held_north_[north_first_];
    PopNorth();
    AddEdge(edge.line, edge.stretch.start, edge.stretch.end, 0, edge.stretch.tile);
  }
}

void SeamFinder::Add(const TerrainTile& tile) {
  open_.Expect(tile);
  const int64_t east = tile.x + tile.width, north = tile.y + tile.breadth;
  // West: the east edge of the tile before, or the table.
  const EdgeLine west_line{true, tile.x};
  if (held_east_ && tile.x > 0 && MeetsHeld(*held_east_, west_line, tile.y, north)) {
    Meet(west_line, tile.y, north, 1, tile, held_east_->stretch);
    held_east_.reset();
  } else {
    FlushEast();
    if (tile.x > 0) {
      AddEdge(west_line, tile.y, north, 1, tile);
    }
  }
  // South: the first north edge held, or the table.
  const EdgeLine south_line{false, tile.y};
  if (tile.y > 0) {
    if (NorthHeld() && MeetsHeld(held_north_[north_first_], south_line, tile.x, east)) {
      Meet(south_line, tile.x, east, 1, tile, held_north_[north_first_].stretch);
      PopNorth();
    } else {
      FlushNorth(tile.y);  // those on its line, and before, are the table's
      AddEdge(south_line, tile.x, east, 1, tile);
    }
  }
  // East and north: held, the north edges while they come in order along their lines.
  if (east < options_.width) {
    held_east_.emplace(Held{{true, east}, {tile.y, north, 0, tile}});
  }
  if (north < options_.breadth) {
    if (open_.size() + held_north_.size() - north_first_ >= options_.most_open) {
      FlushNorth(INT64_MAX);
    }
    // Those held after it in the order of lines and starts go to the table, so that the order
    // holds.
    while (NorthHeld()) {
      const Held& last = held_north_.back();
      if (last.line.coordinate < north ||
          (last.line.coordinate == north && last.stretch.end <= tile.x)) {
        break;
      }
      const Held edge = last;
      held_north_.pop_back();
      AddEdge(edge.line, edge.stretch.start, edge.stretch.end, 0, edge.stretch.tile);
    }
    held_north_.push_back({{false, north}, {tile.x, east, 0, tile}});
  }
}

void SeamFinder::Finish() {
  FlushEast();
  FlushNorth(INT64_MAX);
}

void SeamFinder::Meet(EdgeLine line, int64_t from, int64_t to, int side, const TerrainTile& tile,
                      const Stretch& waiting) {
  if (side == 1) {
    Measure(line.vertical, line.coordinate, from, to, waiting.tile, tile);
  } else {
    Measure(line.vertical, line.coordinate, from, to, tile, waiting.tile);
  }
}

void SeamFinder::AddEdge(EdgeLine line, int64_t start, int64_t end, int side,
                         const TerrainTile& tile) {
  std::vector<std::pair<int64_t, int64_t>>& left = left_;  // of start..end, what met nothing
  left.clear();
  int64_t cursor = start;
  const Stretch* next = open_.First(line, start, end);
  // When none starts where this edge does, a stretch of the other side may start before it and
  // reach into it: what of it lies before start waits on. (Stretches on a line do not overlap.)
  if (next == nullptr || next->start > start) {
    if (Stretch* before = open_.Covering(line, start); before != nullptr && before->side != side) {
      const Stretch waiting = *before;
      before->end = start;
      cursor = std::min(end, waiting.end);
      Meet(line, start, cursor, side, tile, waiting);
      if (waiting.end > end) {
        open_.Insert(line, {end, waiting.end, waiting.side, waiting.tile});
      }
      next = nullptr;  // the table changed
    }
  }
  while (cursor < end) {
    if (next == nullptr) {
      next = open_.First(line, cursor, end);
    }
    if (next == nullptr) {
      left.emplace_back(cursor, end);
      break;
    }
    if (next->start > cursor) {
      left.emplace_back(cursor, next->start);
    }
    const Stretch waiting = *next;
    next = nullptr;
    cursor = std::min(end, waiting.end);
    if (waiting.side == side) {
      continue;  // tiles that overlap: the cover says there are none
    }
    open_.Erase(line, waiting.start);
    Meet(line, waiting.start, cursor, side, tile, waiting);
    // What of the waiting stretch lies beyond this edge waits on.
    if (waiting.end > end) {
      open_.Insert(line, {end, waiting.end, waiting.side, waiting.tile});
    }
  }
  for (const auto& [from, to] : left) {
    if (open_.size() >= options_.most_open) {
      dropped_cells_ += static_cast<uint64_t>(to - from);
      continue;
    }
    open_.Insert(line, {from, to, side, tile});
  }
}

const std::vector<SeamFinder::HullPoint>& SeamFinder::HullOf(const PairKey& key) {
  const size_t kind = key.vertical ? 1 : 0;
  if (const auto found = hulls_.find(key); found != hulls_.end()) {
    last_key_[kind] = key;
    last_hull_[kind] = &found->second;
    return found->second;
  }
  if (hulls_.size() >= 4096) {
    hulls_.clear();
    last_hull_[0] = last_hull_[1] = nullptr;
  }
  const GridSummary& first = *grids_[key.first_file];
  const GridSummary& second = *grids_[key.second_file];
  const Edge first_edge = key.vertical ? kEastEdge : kNorthEdge;
  const Edge second_edge = key.vertical ? kWestEdge : kSouthEdge;
  // Every point of either grid on the stretch, each tile's value there.
  std::vector<double> positions;
  for (const auto& [grid, edge, length, offset] :
       {std::tuple{&first, first_edge, key.first_length, key.first_offset},
        std::tuple{&second, second_edge, key.second_length, key.second_offset}}) {
    const size_t points = grid->edges[static_cast<size_t>(edge)].size();
    const double spacing = static_cast<double>(length) / static_cast<double>(points - 1);
    for (size_t k = 0; k < points; ++k) {
      const double at = static_cast<double>(k) * spacing - static_cast<double>(offset);
      if (at >= -kOnPoint * spacing && at <= static_cast<double>(key.length) + kOnPoint * spacing) {
        positions.push_back(std::clamp(at, 0.0, static_cast<double>(key.length)));
      }
    }
  }
  std::vector<std::array<double, 3>> pairs;
  for (const double at : positions) {
    const double a =
        EdgeValue(first, first_edge, key.first_length, at + static_cast<double>(key.first_offset));
    const double b = EdgeValue(second, second_edge, key.second_length,
                               at + static_cast<double>(key.second_offset));
    if (!std::isnan(a) && !std::isnan(b)) {
      pairs.push_back({a, b, at});
    }
  }
  std::sort(pairs.begin(), pairs.end());
  // Andrew's monotone chain: the lower hull, then the upper.
  std::vector<std::array<double, 3>> hull(2 * pairs.size() + 1);
  size_t k = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2].data(), hull[k - 1].data(), pairs[i].data()) <= 0) {
      --k;
    }
    hull[k++] = pairs[i];
  }
  for (size_t i = pairs.size() - 1, lower = k + 1; i > 0 && pairs.size() > 1; --i) {
    while (k >= lower && Cross(hull[k - 2].data(), hull[k - 1].data(), pairs[i - 1].data()) <= 0) {
      --k;
    }
    hull[k++] = pairs[i - 1];
  }
  hull.resize(pairs.size() > 1 ? k - 1 : pairs.size());
  std::vector<HullPoint> points;
  for (const auto& p : hull) {
    points.push_back({p[0], p[1], p[2]});
  }
  last_key_[kind] = key;
  last_hull_[kind] = &hulls_.emplace(key, std::move(points)).first->second;
  return *last_hull_[kind];
}

void SeamFinder::Measure(bool vertical, int64_t coordinate, int64_t from, int64_t to,
                         const TerrainTile& first, const TerrainTile& second) {
  if (first.file >= grids_.size() || second.file >= grids_.size() ||
      grids_[first.file] == nullptr || grids_[second.file] == nullptr) {
    return;  // a file not read
  }
  const PairKey key{first.file,
                    second.file,
                    vertical,
                    LengthAlong(first, vertical),
                    from - StartAlong(first, vertical),
                    LengthAlong(second, vertical),
                    from - StartAlong(second, vertical),
                    to - from};
  const size_t kind = vertical ? 1 : 0;
  const std::vector<HullPoint>& hull = last_hull_[kind] != nullptr && key == last_key_[kind]
                                           ? *last_hull_[kind]  // mostly as the one before
                                           : HullOf(key);
  if (hull.empty()) {
    return;  // no point of the stretch has a height in both: told as NODATA on the edges
  }
  // The worst step, then the seam only when someone hears of it.
  double worst = -1;
  const HullPoint* at = nullptr;
  for (const HullPoint& p : hull) {
    const double step =
        std::abs(first.base + first.multiplier * p.a - (second.base + second.multiplier * p.b));
    if (step > worst) {
      worst = step;
      at = &p;
    }
  }
  ++seams_;
  const bool heard = measured_ && worst > options_.heard_over;
  const bool over = worst > options_.tolerance;  // the rule for a seam
  if (!heard && !over) {
    return;
  }
  Seam seam;
  seam.first = first;
  seam.second = second;
  seam.vertical = vertical;
  seam.forced = (first.force_edges & (vertical ? terrain::kEast : terrain::kNorth)) != 0 ||
                (second.force_edges & (vertical ? terrain::kWest : terrain::kSouth)) != 0;
  seam.from = from;
  seam.to = to;
  seam.step = worst;
  seam.first_height = first.base + first.multiplier * at->a;
  seam.second_height = second.base + second.multiplier * at->b;
  const double along = static_cast<double>(from) + at->at;
  seam.at_x = vertical ? static_cast<double>(coordinate) : along;
  seam.at_y = vertical ? along : static_cast<double>(coordinate);
  if (heard) {
    measured_(seam);
  }
  if (over) {
    Keep(seam);
  }
}

void SeamFinder::Keep(const Seam& seam) {
  const GroupKey key{seam.first.file, seam.second.file, seam.vertical, seam.forced};
  auto found = groups_.find(key);
  if (found == groups_.end()) {
    if (groups_.size() >= options_.most_groups) {
      ++ungrouped_;
      return;
    }
    found = groups_.emplace(key, SeamGroup{seam, 0, seam.first.line, seam.first.line}).first;
  }
  SeamGroup& group = found->second;
  ++group.count;
  group.first_line = std::min(group.first_line, seam.first.line);
  group.last_line = std::max(group.last_line, seam.first.line);
  if (seam.step > group.worst.step) {
    group.worst = seam;
  }
}

std::vector<SeamGroup> SeamFinder::Groups() const {
  std::vector<SeamGroup> groups;
  for (const auto& [key, group] : groups_) {
    groups.push_back(group);
  }
  std::sort(groups.begin(), groups.end(), [](const SeamGroup& a, const SeamGroup& b) {
    return a.worst.first.line != b.worst.first.line ? a.worst.first.line < b.worst.first.line
                                                    : a.worst.vertical > b.worst.vertical;
  });
  return groups;
}

}  // namespace terrainmap::surface
