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

void SeamFinder::Add(const TerrainTile& tile) {
  const int64_t east = tile.x + tile.width, north = tile.y + tile.breadth;
  if (tile.x > 0) {
    AddEdge(true, tile.x, tile.y, north, 1, tile);
  }
  if (east < options_.width) {
    AddEdge(true, east, tile.y, north, 0, tile);
  }
  if (tile.y > 0) {
    AddEdge(false, tile.y, tile.x, east, 1, tile);
  }
  if (north < options_.breadth) {
    AddEdge(false, north, tile.x, east, 0, tile);
  }
}

void SeamFinder::AddEdge(bool vertical, int64_t coordinate, int64_t start, int64_t end, int side,
                         const TerrainTile& tile) {
  // The stretches waiting on this line that overlap start..end: the first may begin before it.
  auto at = open_.lower_bound({vertical, coordinate, start});
  if (at != open_.begin()) {
    const auto before = std::prev(at);
    if (before->first.vertical == vertical && before->first.coordinate == coordinate &&
        before->second.end > start) {
      at = before;
    }
  }
  std::vector<std::pair<int64_t, int64_t>>& left = left_;  // of start..end, what met nothing
  left.clear();
  int64_t cursor = start;
  while (at != open_.end() && at->first.vertical == vertical &&
         at->first.coordinate == coordinate && at->first.start < end) {
    const int64_t from = std::max(start, at->first.start), to = std::min(end, at->second.end);
    const Open waiting = at->second;
    const int64_t waiting_start = at->first.start;
    if (waiting.side == side) {
      ++at;  // tiles that overlap: the cover says there are none
      continue;
    }
    at = open_.erase(at);
    if (from > cursor) {
      left.emplace_back(cursor, from);
    }
    cursor = std::max(cursor, to);
    if (side == 1) {
      Measure(vertical, coordinate, from, to, waiting.tile, tile);
    } else {
      Measure(vertical, coordinate, from, to, tile, waiting.tile);
    }
    // What of the waiting stretch lies beyond this edge waits on.
    if (waiting_start < from) {
      open_.emplace(Key{vertical, coordinate, waiting_start},
                    Open{from, waiting.side, waiting.tile});
    }
    if (waiting.end > to) {
      at =
          open_
              .emplace(Key{vertical, coordinate, to}, Open{waiting.end, waiting.side, waiting.tile})
              .first;
      ++at;
    }
  }
  if (cursor < end) {
    left.emplace_back(cursor, end);
  }
  for (const auto& [from, to] : left) {
    if (open_.size() >= options_.most_open) {
      dropped_cells_ += static_cast<uint64_t>(to - from);
      continue;
    }
    open_.emplace(Key{vertical, coordinate, from}, Open{to, side, tile});
  }
}

const std::vector<SeamFinder::HullPoint>& SeamFinder::HullOf(const PairKey& key) {
  if (last_hull_ != nullptr && key == last_key_) {
    return *last_hull_;  // seams mostly come as the one before
  }
  if (const auto found = hulls_.find(key); found != hulls_.end()) {
    last_key_ = key;
    last_hull_ = &found->second;
    return found->second;
  }
  if (hulls_.size() >= 4096) {
    hulls_.clear();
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
  last_key_ = key;
  last_hull_ = &hulls_.emplace(key, std::move(points)).first->second;
  return *last_hull_;
}

void SeamFinder::Measure(bool vertical, int64_t coordinate, int64_t from, int64_t to,
                         const TerrainTile& first, const TerrainTile& second) {
  if (grids_[first.file] == nullptr || grids_[second.file] == nullptr) {
    return;
  }
  const PairKey key{first.file,
                    second.file,
                    vertical,
                    LengthAlong(first, vertical),
                    from - StartAlong(first, vertical),
                    LengthAlong(second, vertical),
                    from - StartAlong(second, vertical),
                    to - from};
  const std::vector<HullPoint>& hull = HullOf(key);
  if (hull.empty()) {
    return;  // no point of the stretch has a height in both: told as NODATA on the edges
  }
  Seam seam;
  seam.first = first;
  seam.second = second;
  seam.vertical = vertical;
  seam.forced = (first.force_edges & (vertical ? terrain::kEast : terrain::kNorth)) != 0 ||
                (second.force_edges & (vertical ? terrain::kWest : terrain::kSouth)) != 0;
  seam.from = from;
  seam.to = to;
  seam.step = -1;
  for (const HullPoint& p : hull) {
    const double a = first.base + first.multiplier * p.a;
    const double b = second.base + second.multiplier * p.b;
    if (std::abs(a - b) > seam.step) {
      seam.step = std::abs(a - b);
      seam.first_height = a;
      seam.second_height = b;
      const double along = static_cast<double>(from) + p.at;
      seam.at_x = vertical ? static_cast<double>(coordinate) : along;
      seam.at_y = vertical ? along : static_cast<double>(coordinate);
    }
  }
  ++seams_;
  if (measured_) {
    measured_(seam);
  }
  if (seam.step > options_.tolerance) {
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

uint64_t SeamFinder::unmatched_cells() const {
  uint64_t cells = dropped_cells_;
  for (const auto& [key, open] : open_) {
    cells += static_cast<uint64_t>(open.end - key.start);
  }
  return cells;
}

}  // namespace terrainmap::surface
