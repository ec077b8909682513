// Where the cover goes wrong: the points, the places they bound, the tiles at each place.
#include "terrainmap/reader/cover_faults.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace terrainmap {
namespace {

// Points held at once while following them, about 16 MiB; beyond, only the squares are named.
constexpr size_t kMostPoints = size_t{1} << 18;
// Points where the cover goes wrong, at most, for the places they bound to be worked out (the
// work grows with their square).
constexpr size_t kMostFaultPoints = 4096;
// Tiles named at one place besides the one most likely out of place; the rest are counted.
constexpr size_t kMostNamed = 6;

std::string CellsText(const CellRect& cells) {
  return "cells " + std::to_string(cells.x0) + ".." + std::to_string(cells.x1 - 1) + " by " +
         std::to_string(cells.y0) + ".." + std::to_string(cells.y1 - 1);
}

// "82", "82 and 91", "82, 91 and 100", then " and N more" for those not named.
std::string LinesText(const std::vector<uint64_t>& lines, size_t more) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += i == 0 ? "" : (i + 1 == lines.size() && more == 0 ? " and " : ", ");
    text += std::to_string(lines[i]);
  }
  return more == 0 ? text : text + " and " + std::to_string(more) + " more";
}

// Names the squares of check's grid where the cover goes wrong, then why no more is said.
void ReportSquares(const CoverCheck& check, uint64_t line, Findings& findings,
                   const std::string& why) {
  const std::vector<size_t> squares = check.WrongSquares(kMostCoverFaults);
  for (const size_t square : squares) {
    const CellRect cells = check.Cells(square);
    findings.AddAt(
        line, "the tiles do not cover the terrain exactly once somewhere in " + CellsText(cells),
        {cells.x0, cells.y0, cells.x1, cells.y1});
  }
  if (check.wrong_squares() > squares.size()) {
    findings.Add(line, "... and somewhere in " +
                           std::to_string(check.wrong_squares() - squares.size()) +
                           " more such squares");
  }
  findings.Add(line, why);
}

uint64_t PointKey(int64_t x, int64_t y) {
  return static_cast<uint64_t>(x) << 32 | static_cast<uint64_t>(y);
}

// The points of weights, by PointKey, whose weight is not 0, added to *points.
void PointsOf(const std::unordered_map<uint64_t, int64_t>& weights,
              std::vector<WeightedPoint>* points) {
  for (const auto& [key, weight] : weights) {
    if (weight != 0) {
      points->push_back(
          {static_cast<int64_t>(key >> 32), static_cast<int64_t>(key & 0xFFFFFFFFu), weight});
    }
  }
}

// Reads the tiles again and adds up the weights of their corners that lie in the squares where
// the cover goes wrong. Returns false when they are too many to hold, or the tiles cannot be
// read again (*read false).
bool FollowPoints(const CoverCheck& check, const TileScan& scan, std::vector<WeightedPoint>* points,
                  bool* read) {
  std::unordered_map<uint64_t, int64_t> weights;
  bool overflow = false;
  const auto add = [&](int64_t x, int64_t y, int64_t weight) {
    const bool inside = x >= 0 && y >= 0 && x <= check.width() && y <= check.breadth();
    if (overflow || !inside || !check.IsWrong(check.SquareOf(x, y))) {
      return;
    }
    const auto [at, inserted] = weights.try_emplace(PointKey(x, y), 0);
    at->second += weight;
    if (at->second == 0) {
      weights.erase(at);
    } else if (inserted && weights.size() > kMostPoints) {
      overflow = true;
    }
  };
  *read = scan(
      [&](const CoverTile& tile) { AddCorners(tile.x, tile.y, tile.width, tile.breadth, add); });
  if (!*read || overflow) {
    return false;
  }
  // The rectangle's own corners are no fault.
  AddCorners(0, 0, check.width(), check.breadth(),
             [&](int64_t x, int64_t y, int64_t weight) { add(x, y, -weight); });
  PointsOf(weights, points);
  return true;
}

bool Covers(const CoverTile& tile, const CellRect& c) {
  return tile.x < c.x1 && tile.x + tile.width > c.x0 && tile.y < c.y1 &&
         tile.y + tile.breadth > c.y0;
}

// Whether the tile lies along an edge of the cells, outside them.
bool Borders(const CoverTile& tile, const CellRect& c) {
  const int64_t x1 = tile.x + tile.width, y1 = tile.y + tile.breadth;
  const bool across_x = tile.x < c.x1 && x1 > c.x0, across_y = tile.y < c.y1 && y1 > c.y0;
  return ((x1 == c.x0 || tile.x == c.x1) && across_y) ||
         ((y1 == c.y0 || tile.y == c.y1) && across_x);
}

bool Touches(const CoverTile& tile, const CoverFault& fault) {
  return fault.tiles > 0 ? Covers(tile, fault.cells) : Borders(tile, fault.cells);
}

// How many edges of the cells lie on the tile's own edges.
int SharedEdges(const CoverTile& tile, const CellRect& c) {
  return (tile.x == c.x0) + (tile.x + tile.width == c.x1) + (tile.y == c.y0) +
         (tile.y + tile.breadth == c.y1);
}

// How likely a tile is to be out of place at a place, as Named::Add takes it: one that lies over
// others while a gap of its own size and shape is left elsewhere was moved there from that gap;
// one that covers a place twice and borders a gap was moved by less than its size; either way the
// more edges of the place it covers twice lie on its own, the likelier. One whose edges bound a
// place it covers twice was laid there too.
constexpr int kMovedFromAGapOfItsSize = 16, kMovedBesideAGap = 8;

// A tile at a place, as Named takes it.
struct Candidate {
  uint64_t line;
  int score;              // how likely it is to be out of place there; 0: no sign of it
  bool moved_from_a_gap;  // of its size and shape: it is named first, apart from the others
};

// The tiles at one place: those that cover it, or for a gap those that border it; and among
// them the one most likely out of place.
struct Named {
  std::vector<uint64_t> lines;
  size_t more = 0;
  Candidate suspect{0, 0, false};  // line 0 for none
  bool suspect_at_place = false;   // the suspect is one of the tiles at the place
  // The tiles moved from a gap that are as likely as the suspect, it among them: when there are
  // two or more (one moved exactly onto another of its size), none is more likely than the rest.
  std::vector<uint64_t> alike;

  // Takes a tile at the place. Of tiles alike the last stands for the place, but for tiles around
  // a gap with no sign of being out of place, of which the first does: so that when two tiles
  // are alike in every way (one moved exactly onto another), the findings of the gap and of the
  // overlap stand on one.
  void Add(const Candidate& tile, bool gap) {
    if (lines.size() < kMostNamed) {
      lines.push_back(tile.line);
    } else {
      ++more;
    }
    Suspect(tile, gap, true);
  }
  // Takes the tile as the one most likely out of place, when it is more likely than the one so
  // far; at_place: it is one of the tiles at the place (Add), not one moved from a gap away from
  // it.
  void Suspect(const Candidate& tile, bool gap, bool at_place = false) {
    if (tile.moved_from_a_gap) {
      if (tile.score > suspect.score) {
        alike.clear();
      }
      if (tile.score >= suspect.score &&
          std::find(alike.begin(), alike.end(), tile.line) == alike.end()) {
        alike.insert(std::lower_bound(alike.begin(), alike.end(), tile.line), tile.line);
      }
    }
    if (tile.score > suspect.score ||
        (tile.score == suspect.score && (!gap || suspect.score > 0))) {
      suspect = tile;
      suspect_at_place = at_place;
    }
  }
  bool moved() const { return suspect.moved_from_a_gap; }
  // Two or more tiles fit as the one moved, none more than the others.
  bool moved_alike() const { return moved() && alike.size() > 1; }
  // The lines to name: the first kMostNamed, and the suspect among them whatever its place; when
  // it was moved from a gap, the others alone, as it is named first (with those alike).
  std::vector<uint64_t> LinesToName(size_t* not_named) const {
    std::vector<uint64_t> shown = lines;
    *not_named = more;
    if (moved_alike()) {
      const auto named_first = [&](uint64_t line) {
        return std::find(alike.begin(), alike.end(), line) != alike.end();
      };
      shown.erase(std::remove_if(shown.begin(), shown.end(), named_first), shown.end());
      return shown;
    }
    const auto at = std::find(shown.begin(), shown.end(), suspect.line);
    if (moved() && at != shown.end()) {
      shown.erase(at);
    } else if (suspect_at_place && at == shown.end()) {
      --*not_named;
      if (!moved()) {
        shown.insert(std::lower_bound(shown.begin(), shown.end(), suspect.line), suspect.line);
      }
    }
    return shown;
  }
};

// " on line 82", " on lines 82 and 91": the tile or tiles of lines, and more not named.
std::string OnLines(const std::vector<uint64_t>& lines, size_t more) {
  return lines.size() + more == 1 ? " on line " + LinesText(lines, 0)
                                  : "s on lines " + LinesText(lines, more);
}

std::string FaultText(const CoverFault& fault, const Named& named) {
  const std::string cells = CellsText(fault.cells);
  size_t more = 0;
  const std::vector<uint64_t> lines = named.LinesToName(&more);
  const bool others = !lines.empty();
  const std::string suspect = std::to_string(named.suspect.line);
  if (fault.tiles == 0) {
    std::string text = cells + " are covered by no tile";
    if (named.moved_alike()) {
      text += ", left by one of the tiles on lines " + LinesText(named.alike, 0) +
              ", which lie over others";
    } else if (named.moved()) {
      text += ", most likely left by the tile on line " + suspect + ", which lies over others";
    }
    const size_t around = lines.size() + more;
    return text + (around == 0 ? std::string()
                   : around == 1
                       ? "; the tile beside them is on line " + LinesText(lines, 0)
                       : "; the tiles around them are on lines " + LinesText(lines, more));
  }
  const std::string times = fault.tiles == 2 ? "twice" : std::to_string(fault.tiles) + " times";
  if (named.moved_alike()) {
    return cells + " are covered " + times + ", by the tiles on lines " +
           LinesText(named.alike, 0) + ", one of which was moved there" +
           (others ? ", and the tile" + OnLines(lines, more) : "");
  }
  if (named.moved()) {
    return cells + " are covered " + times + ", by the tile on line " + suspect +
           ", most likely moved there" + (others ? ", and the tile" + OnLines(lines, more) : "");
  }
  return cells + " are covered " + times +
         (others ? ", by the tiles on lines " + LinesText(lines, more) : std::string());
}

// The line a finding about a place stands on: the tile most likely out of place there (see
// Named::Add), else the first around a gap; line when there is none.
uint64_t LineOf(const Named& named, uint64_t line) {
  if (named.suspect.line != 0) {
    return named.suspect.line;
  }
  return named.lines.empty() ? line : named.lines.front();
}

// Whether two places share a stretch of an edge.
bool Adjoin(const CellRect& a, const CellRect& b) {
  const bool across_x = a.x0 < b.x1 && b.x0 < a.x1, across_y = a.y0 < b.y1 && b.y0 < a.y1;
  return ((a.x1 == b.x0 || b.x1 == a.x0) && across_y) ||
         ((a.y1 == b.y0 || b.y1 == a.y0) && across_x);
}

// For each fault, the whole gap it is part of, gaps that adjoin taken together, when that gap is
// a rectangle; an empty rectangle for an overlap, or a gap of another shape.
std::vector<CellRect> WholeGaps(const std::vector<CoverFault>& faults) {
  const size_t n = faults.size();
  std::vector<size_t> group(n);
  for (size_t i = 0; i < n; ++i) {
    group[i] = i;
  }
  // Few places (kMostCoverFaults): each pair is looked at, until no group grows.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        if (faults[i].tiles == 0 && faults[j].tiles == 0 && group[j] < group[i] &&
            Adjoin(faults[i].cells, faults[j].cells)) {
          group[i] = group[j];
          grew = true;
        }
      }
    }
  }
  std::vector<CellRect> whole(n, CellRect{0, 0, 0, 0});
  for (size_t i = 0; i < n; ++i) {
    if (faults[i].tiles != 0) {
      continue;
    }
    CellRect box = faults[i].cells;
    int64_t area = 0;
    for (size_t j = 0; j < n; ++j) {
      if (faults[j].tiles == 0 && group[j] == group[i]) {
        const CellRect& c = faults[j].cells;
        box = {std::min(box.x0, c.x0), std::min(box.y0, c.y0), std::max(box.x1, c.x1),
               std::max(box.y1, c.y1)};
        area += (c.x1 - c.x0) * (c.y1 - c.y0);
      }
    }
    if (area == (box.x1 - box.x0) * (box.y1 - box.y0)) {
      whole[i] = box;
    }
  }
  return whole;
}

// Whether a gap, whole (see WholeGaps), has the tile's own size and shape.
bool OfItsSize(const CoverTile& tile, const CellRect& gap) {
  return gap.x1 - gap.x0 == tile.width && gap.y1 - gap.y0 == tile.breadth;
}

// Reads the tiles once more and names the tiles at each place, each with how likely it is to be
// out of place there (see kMovedFromAGapOfItsSize). A tile moved from a gap of its size is the
// one most likely out of place at that gap too, though it lies elsewhere.
bool NameTiles(const TileScan& scan, const std::vector<CoverFault>& faults,
               std::vector<Named>* named) {
  const std::vector<CellRect> gaps = WholeGaps(faults);
  return scan([&](const CoverTile& tile) {
    bool overlaps = false, borders_gap = false, gap_of_its_size = false;
    int edges = 0;  // the most edges of a place it covers twice that lie on its own
    for (size_t i = 0; i < faults.size(); ++i) {
      const CoverFault& fault = faults[i];
      const bool over = fault.tiles > 0 && Covers(tile, fault.cells);
      overlaps = overlaps || over;
      edges = over ? std::max(edges, SharedEdges(tile, fault.cells)) : edges;
      borders_gap = borders_gap || (fault.tiles == 0 && Borders(tile, fault.cells));
      gap_of_its_size = gap_of_its_size || OfItsSize(tile, gaps[i]);
    }
    const bool moved_from_gap = overlaps && gap_of_its_size;
    const int beside = overlaps && borders_gap ? kMovedBesideAGap : 0;
    for (size_t i = 0; i < faults.size(); ++i) {
      const bool gap = faults[i].tiles == 0;
      // At a gap, only the gap of its size is the one it was moved from.
      const bool moved = moved_from_gap && (!gap || OfItsSize(tile, gaps[i]));
      const int score =
          moved ? kMovedFromAGapOfItsSize + (gap ? edges : SharedEdges(tile, faults[i].cells))
                : beside + (gap ? 0 : SharedEdges(tile, faults[i].cells));
      const Candidate candidate{tile.line, score, moved};
      if (Touches(tile, faults[i])) {
        (*named)[i].Add(candidate, gap);
      } else if (moved && gap) {
        (*named)[i].Suspect(candidate, gap);
      }
    }
  });
}

}  // namespace

namespace {

// A stretch of one strip where the count of tiles is the same, and not one.
struct Run {
  size_t y0, y1;   // indexes into the sweep's y
  int64_t excess;  // the count of tiles less one
  int64_t x0;      // where it began
};

// The runs of a strip starting at x, from the weights so far at each y: stretches between
// neighbouring y of the same count other than one, from south to north.
void RunsOf(const std::vector<int64_t>& column, int64_t x, std::vector<Run>* runs) {
  runs->clear();
  int64_t excess = 0;
  for (size_t j = 0; j + 1 < column.size(); ++j) {
    excess += column[j];
    if (excess != 0 && !runs->empty() && runs->back().y1 == j && runs->back().excess == excess) {
      runs->back().y1 = j + 1;
    } else if (excess != 0) {
      runs->push_back({j, j + 1, excess, x});
    }
  }
}

}  // namespace

std::vector<CoverFault> FaultsOf(std::vector<WeightedPoint> points, size_t max, bool* more) {
  *more = false;
  std::sort(points.begin(), points.end(), [](const WeightedPoint& a, const WeightedPoint& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  std::vector<int64_t> ys;
  for (const WeightedPoint& point : points) {
    ys.push_back(point.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  // Swept from west to east, one strip between neighbouring x at a time: the count of tiles
  // over each stretch between neighbouring y is the sum of the weights south-west of it.
  std::vector<int64_t> column(ys.size(), 0);  // the weights so far at each y
  std::vector<Run> open, runs;
  std::vector<CoverFault> faults;
  for (size_t i = 0; i < points.size();) {
    const int64_t x = points[i].x;
    for (; i < points.size() && points[i].x == x; ++i) {
      column[static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), points[i].y) -
                                 ys.begin())] += points[i].weight;
    }
    RunsOf(column, x, &runs);
    // A run that goes on from the strip before keeps its start; one that does not ends here.
    // Both lists go from south to north, and their runs do not overlap.
    const auto close = [&](const Run& before) {
      if (faults.size() == max) {
        *more = true;
        return false;
      }
      faults.push_back({{before.x0, ys[before.y0], x, ys[before.y1]}, before.excess + 1});
      return true;
    };
    size_t k = 0;
    for (Run& run : runs) {
      for (; k < open.size() && open[k].y0 <= run.y0; ++k) {
        const Run& before = open[k];
        if (before.y0 == run.y0 && before.y1 == run.y1 && before.excess == run.excess) {
          run.x0 = before.x0;
        } else if (!close(before)) {
          return faults;
        }
      }
    }
    for (; k < open.size(); ++k) {
      if (!close(open[k])) {
        return faults;
      }
    }
    open.swap(runs);
  }
  return faults;
}

namespace {

// Whether the tiles reach less far east or north than the terrain.
bool FallsShort(const CoverCheck& check) {
  return check.reach_x() < check.width() || check.reach_y() < check.breadth();
}

// When the tiles reach less far east or north than the terrain: says so on the size lines, and
// returns whether they cover what they reach exactly once, which is then all there is to say.
bool ReportShortfall(const CoverCheck& check, const SizeLines& lines, Findings& findings) {
  const int64_t x1 = check.reach_x(), y1 = check.reach_y();
  if (!FallsShort(check)) {
    return false;
  }
  if (x1 < check.width()) {
    findings.Add(lines.width, "TotalTargetWidth is " + std::to_string(check.width()) +
                                  " but the tiles cover only " + std::to_string(x1) +
                                  " cells from west to east");
  }
  if (y1 < check.breadth()) {
    findings.Add(lines.breadth, "TotalTargetBreadth is " + std::to_string(check.breadth()) +
                                    " but the tiles cover only " + std::to_string(y1) +
                                    " cells from south to north");
  }
  return check.CoversExactly(x1, y1);
}

// The points where the cover goes wrong held against what the tiles reach rather than against
// the whole terrain, whose shortfall is told on its own: the terrain's corners given back, those
// of what the tiles reach taken away.
void HoldAgainstReach(const CoverCheck& check, std::vector<WeightedPoint>* points) {
  std::unordered_map<uint64_t, int64_t> weights;
  const auto add = [&](int64_t x, int64_t y, int64_t weight) { weights[PointKey(x, y)] += weight; };
  for (const WeightedPoint& point : *points) {
    add(point.x, point.y, point.weight);
  }
  AddCorners(0, 0, check.width(), check.breadth(), add);
  AddCorners(0, 0, check.reach_x(), check.reach_y(),
             [&](int64_t x, int64_t y, int64_t weight) { add(x, y, -weight); });
  points->clear();
  PointsOf(weights, points);
}

// Findings kept and dropped so far: whether a step has said anything.
uint64_t Said(const Findings& findings) {
  return findings.kept().size() + findings.dropped();
}

// Adds the places where the cover goes wrong (see ReportCoverFaults), past what the tiles reach
// when they fall short of the terrain.
void ReportPlaces(const CoverCheck& check, const SizeLines& lines, const TileScan* scan,
                  Findings& findings) {
  const uint64_t line = lines.width;
  std::vector<WeightedPoint> points;
  bool read = true;
  if (!check.SinglePoints(&points)) {
    // Some square holds more than one point: only the tiles, read again, tell them.
    points.clear();
    if (scan == nullptr) {
      ReportSquares(check, line, findings,
                    "read from a file rather than a pipe, terrainmap names the places and the "
                    "tiles there");
      return;
    }
    if (check.wrong_squares() > kMostSquaresFollowed ||
        !FollowPoints(check, *scan, &points, &read)) {
      ReportSquares(check, line, findings,
                    read ? "the places are too many, or the tiles there too many, to follow one "
                           "by one"
                         : "the description could not be read again to name the tiles there");
      return;
    }
  }
  if (points.size() > kMostFaultPoints) {
    ReportSquares(check, line, findings,
                  "the places are too many, or the tiles there too many, to follow one by one");
    return;
  }
  if (FallsShort(check)) {
    HoldAgainstReach(check, &points);
  }
  bool more = false;
  const std::vector<CoverFault> faults = FaultsOf(std::move(points), kMostCoverFaults, &more);
  std::vector<Named> named(faults.size());
  if (scan != nullptr && !NameTiles(*scan, faults, &named)) {
    // Tiles from a reading that failed, or that differs from the first, name nothing.
    read = false;
    named.assign(faults.size(), Named());
  }
  for (size_t i = 0; i < faults.size(); ++i) {
    const CellRect& cells = faults[i].cells;
    findings.AddAt(LineOf(named[i], line), FaultText(faults[i], named[i]),
                   {cells.x0, cells.y0, cells.x1, cells.y1});
  }
  if (more) {
    findings.Add(line, "... and the cover goes wrong in more places than these");
  }
  if (scan == nullptr) {
    findings.Add(line, "read from a file rather than a pipe, terrainmap names the tiles there");
  } else if (!read) {
    findings.Add(line, "the description could not be read again to name the tiles there");
  }
}

}  // namespace

void ReportCoverFaults(const CoverCheck& check, const SizeLines& lines, const TileScan* scan,
                       Findings& findings) {
  if (ReportShortfall(check, lines, findings)) {
    return;
  }
  const uint64_t before = Said(findings);
  ReportPlaces(check, lines, scan, findings);
  if (Said(findings) == before) {
    // The check found the cover wrong: that stands, whatever the search for places came to.
    findings.Add(lines.width,
                 "the tiles do not cover the terrain exactly once, but where could not be found");
  }
}

}  // namespace terrainmap
