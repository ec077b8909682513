// Where a cover goes wrong, in words a user can act on: the cells that several tiles cover, with
// those tiles' lines, and the cells that no tile covers, with the lines of the tiles around them.
// Found from a CoverCheck that failed and, where the description can be read again, more
// readings of its tiles, in memory bounded whatever their number and order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "terrainmap/reader/cover.h"
#include "terrainmap/reader/findings.h"

namespace terrainmap {

// A tile as the cover saw it.
struct CoverTile {
  int64_t x, y, width, breadth;
  uint64_t line;
};

// Reads every tile that the cover check was given again, in the same order, handing each to
// visit; returns false when the description cannot be read again (a pipe), reads otherwise, or
// has changed since the check read it.
using TileScan = std::function<bool(const std::function<void(const CoverTile&)>& visit)>;

// A rectangle of cells covered by a number of tiles other than one.
struct CoverFault {
  CellRect cells;
  int64_t tiles;  // how many tiles cover each of its cells: 0, or 2 and more
};

// At most this many places are described; the rest are counted.
inline constexpr size_t kMostCoverFaults = 8;
// Squares of the check's grid that hold several points, followed point by point at most;
// beyond, only the squares are named.
inline constexpr size_t kMostSquaresFollowed = 1024;

// The rectangles where the weights of points (see cover.h) make a count of tiles other than one,
// from the south-west, at most max of them; *more is set when there are more. points holds every
// point whose weight is not 0, the covered rectangle's own corners taken away.
std::vector<CoverFault> FaultsOf(std::vector<WeightedPoint> points, size_t max, bool* more);

// Where the terrain's size is declared: the lines of TotalTargetWidth and TotalTargetBreadth.
struct SizeLines {
  uint64_t width = 0, breadth = 0;
};

// Adds to findings where the tiles given to check (which found the cover wrong) do not cover its
// rectangle exactly once. When the tiles reach less far than the rectangle, says so on the size
// lines, and no more when they cover what they reach exactly once. The places come from the
// check's squares that hold one point each; with scan, the tiles are read again for the points
// of the other squares, and once more for the tiles at each place, the one most likely out of
// place named whatever their number; without scan (or when the places are too many to follow),
// the squares of the grid where the cover goes wrong are named. Adds at least one finding: when
// no place is found, that the tiles do not cover the terrain exactly once.
void ReportCoverFaults(const CoverCheck& check, const SizeLines& lines, const TileScan* scan,
                       Findings& findings);

}  // namespace terrainmap
