// Where a cover goes wrong, in words a user can act on: the cells that several tiles cover, with
// those tiles' lines, and the cells that no tile covers, with the lines of the tiles around them.
// Found from a CoverCheck that failed and two more readings of the tiles, in memory bounded
// whatever their number and order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "terrainmap/cover.h"
#include "terrainmap/findings.h"

namespace terrainmap {

// A tile as the cover saw it.
struct CoverTile {
  int64_t x, y, width, breadth;
  uint64_t line;
};

// Reads every tile that the cover check was given again, in the same order, handing each to
// visit; returns false when the description cannot be read again (a pipe), or reads otherwise.
using TileScan = std::function<bool(const std::function<void(const CoverTile&)>& visit)>;

// A rectangle of cells covered by a number of tiles other than one.
struct CoverFault {
  CellRect cells;
  int64_t tiles;  // how many tiles cover each of its cells: 0, or 2 and more
};

// At most this many places are described; the rest are counted.
inline constexpr size_t kMostCoverFaults = 8;

// The rectangles where the weights of points (x, y, weight; see cover.h) make a count of tiles
// other than one, from the south-west, at most max of them; *more is set when there are more.
// points holds every point whose weight is not 0, the covered rectangle's own corners taken away.
struct WeightedPoint {
  int64_t x, y, weight;
};
std::vector<CoverFault> FaultsOf(std::vector<WeightedPoint> points, size_t max, bool* more);

// Adds to findings where the tiles given to check (which found the cover wrong) do not cover its
// rectangle exactly once. With scan, reads the tiles twice more: once for the points where the
// cover goes wrong within the squares check names, once for the tiles at each place; without
// (or when they are too many to follow), names the squares of the grid where it goes wrong.
// line is where the rectangle is declared, for findings that no tile's line fits.
void ReportCoverFaults(const CoverCheck& check, uint64_t line, const TileScan* scan,
                       Findings& findings);

}  // namespace terrainmap
