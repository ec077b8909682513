// Where the cover goes wrong: the points, the places they bound, the tiles at each place.
#include "terrainmap/cover_faults.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace terrainmap {
namespace {

// Squares followed point by point at most; beyond, only the squares are named.
constexpr size_t kMostSquares = 1024;
// Points held at once while following them, about 16 MiB; beyond, only the squares are named.
constexpr size_t kMostPoints = size_t{1} << 18;
// Points where the cover goes wrong, at most, for the places they bound to be worked out (the
// work grows with their square).
constexpr size_t kMostFaultPoints = 4096;
// Tiles named at one place; the rest are counted.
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
    findings.Add(line, "the tiles do not cover the terrain exactly once somewhere in " +
                           CellsText(check.Cells(square)));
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
  *read = scan([&](const CoverTile& tile) {
    add(tile.x, tile.y, 1);
    add(tile.x + tile.width, tile.y, -1);
    add(tile.x, tile.y + tile.breadth, -1);
    add(tile.x + tile.width, tile.y + tile.breadth, 1);
  });
  if (!*read || overflow) {
    return false;
  }
  // The rectangle's own corners are no fault.
  add(0, 0, -1);
  add(check.width(), 0, 1);
  add(0, check.breadth(), 1);
  add(check.width(), check.breadth(), -1);
  for (const auto& [key, weight] : weights) {
    points->push_back(
        {static_cast<int64_t>(key >> 32), static_cast<int64_t>(key & 0xFFFFFFFFu), weight});
  }
  return true;
}

// The tiles at one place: those that cover it, or for a gap those that border it.
struct Named {
  std::vector<uint64_t> lines;
  size_t more = 0;
};

bool Touches(const CoverTile& tile, const CoverFault& fault) {
  const CellRect& c = fault.cells;
  const int64_t x1 = tile.x + tile.width, y1 = tile.y + tile.breadth;
  const bool across_x = tile.x < c.x1 && x1 > c.x0, across_y = tile.y < c.y1 && y1 > c.y0;
  if (fault.tiles > 0) {
    return across_x && across_y;
  }
  return ((x1 == c.x0 || tile.x == c.x1) && across_y) ||
         ((y1 == c.y0 || tile.y == c.y1) && across_x);
}

std::string FaultText(const CoverFault& fault, const Named& named) {
  const std::string cells = CellsText(fault.cells);
  if (fault.tiles == 0) {
    const size_t around = named.lines.size() + named.more;
    return cells + " are covered by no tile" +
           (around == 0 ? std::string()
            : around == 1
                ? "; the tile beside them is on line " + LinesText(named.lines, 0)
                : "; the tiles around them are on lines " + LinesText(named.lines, named.more));
  }
  const std::string times = fault.tiles == 2 ? "twice" : std::to_string(fault.tiles) + " times";
  return cells + " are covered " + times +
         (named.lines.empty() ? std::string()
                              : ", by the tiles on lines " + LinesText(named.lines, named.more));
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

void ReportCoverFaults(const CoverCheck& check, uint64_t line, const TileScan* scan,
                       Findings& findings) {
  if (scan == nullptr) {
    ReportSquares(check, line, findings,
                  "read from a file rather than a pipe, terrainmap names the tiles there");
    return;
  }
  std::vector<WeightedPoint> points;
  bool read = true;
  if (check.wrong_squares() > kMostSquares || !FollowPoints(check, *scan, &points, &read) ||
      points.size() > kMostFaultPoints) {
    ReportSquares(check, line, findings,
                  read
                      ? "the places are too many, or the tiles there too many, to follow one by one"
                      : "the description could not be read again to name the tiles there");
    return;
  }
  bool more = false;
  const std::vector<CoverFault> faults = FaultsOf(std::move(points), kMostCoverFaults, &more);
  std::vector<Named> named(faults.size());
  // The same reading again, for the tiles at each place.
  read = (*scan)([&](const CoverTile& tile) {
    for (size_t i = 0; i < faults.size(); ++i) {
      if (!Touches(tile, faults[i])) {
        continue;
      }
      if (named[i].lines.size() < kMostNamed) {
        named[i].lines.push_back(tile.line);
      } else {
        ++named[i].more;
      }
    }
  });
  for (size_t i = 0; i < faults.size(); ++i) {
    const Named& at = named[i];
    // A finding points at the tile most likely out of place: the last of those that cover the
    // cells, the first of those around a gap.
    const uint64_t where = at.lines.empty()       ? line
                           : faults[i].tiles == 0 ? at.lines.front()
                                                  : at.lines.back();
    findings.Add(where, FaultText(faults[i], at));
  }
  if (more) {
    findings.Add(line, "... and the cover goes wrong in more places than these");
  }
  if (!read) {
    findings.Add(line, "the description could not be read again to name the tiles there");
  }
}

}  // namespace terrainmap
