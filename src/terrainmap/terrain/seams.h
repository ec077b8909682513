// The seams of a terrain: where two tiles share an edge, the heights each gives it, compared under
// one model. A tile's height at a point of its grid is Base + VerticalMultiplier × value, in feet;
// a grid of n + 1 points a side spans its tile's n intervals, its first and last rows and columns
// on the tile's edges, so that neighbouring tiles share their edge points. Tiles come one at a
// time, in any order; the edges not yet matched wait in a table of bounded size (open_edges.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/open_edges.h"
#include "terrainmap/terrain/tile.h"

namespace terrainmap::surface {

// One seam measured: the tile west (or south) of it and the tile east (or north), the worst step
// between the heights they give it, and where.
struct Seam {
  TerrainTile first, second;  // west and east, or south and north
  bool vertical = true;       // a north-south line (first west of it), else east-west
  bool forced = false;        // either tile names the edge in ForceEdges
  double step = 0;            // |first's height - second's height| at its worst, in feet
  double first_height = 0, second_height = 0;
  double at_x = 0, at_y = 0;  // the point, in cells
  int64_t from = 0, to = 0;   // the stretch of the line the two tiles share, in cells
};

// Alike seams, between the same two files on the same kind of edge, forced or not, over the
// tolerance: how many, and the worst of them.
struct SeamGroup {
  Seam worst;
  uint64_t count = 0;
  uint64_t first_line = 0, last_line = 0;  // of the first tiles (west or south) of them
};

struct SeamOptions {
  double tolerance = 0.1;              // a step larger than this, in feet, is a seam
  int64_t width = 0, breadth = 0;      // the terrain's, in cells: its outer edges are no seams
  size_t most_open = size_t{1} << 17;  // stretches waiting for their neighbour, at most
  size_t most_groups = size_t{1} << 14;
  double heard_over = -1;  // measured hears the seams whose step is larger than this, in feet
};

class SeamFinder {
 public:
  // grids: each file's grid by its index, nullptr for one not read (its tiles' seams are not
  // measured); Grid adds more. measured, when given, hears each seam measured whose step passes
  // options.heard_over (by default, every one).
  SeamFinder(std::vector<const GridSummary*> grids, SeamOptions options,
             std::function<void(const Seam&)> measured = nullptr);

  // Makes grid the grid of file (nullptr: not read), for the tiles added after.
  void Grid(uint32_t file, const GridSummary* grid);

  // Matches the tile's edges with the edges of the tiles already added, and measures each seam
  // found; keeps what remains open.
  void Add(const TerrainTile& tile);
  // Matches what waits outside the table after the last tile; before Groups and the counts.
  void Finish();

  // The groups, in the order of their first line; seams over the tolerance only.
  std::vector<SeamGroup> Groups() const;
  // Seams over the tolerance in groups beyond most_groups, counted only.
  uint64_t ungrouped() const { return ungrouped_; }
  uint64_t seams() const { return seams_; }  // measured
  // Cells of edge that met no neighbour because the table was full, and those left waiting at
  // the end (whose neighbours came while it was full): both say what could not be matched.
  uint64_t unmatched_cells() const { return dropped_cells_ + open_.cells(); }
  // Whether the waiting stretches went into the ordered map (OpenEdges).
  bool ordered() const { return open_.ordered(); }

 private:
  // The points of a pair of edges on a stretch, as (first's value, second's value) pairs with no
  // hull point inside: the worst step of any pair of multipliers lies at one of them.
  struct HullPoint {
    double a, b, at;  // the two values, and where along the stretch (cells from its start)
  };
  struct PairKey {
    uint32_t first_file, second_file;
    bool vertical;
    int64_t first_length, first_offset, second_length, second_offset, length;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const;
  };

  void AddEdge(EdgeLine line, int64_t start, int64_t end, int side, const TerrainTile& tile);
  // Measures the seam on line from..to between tile, on side, and the stretch waiting there.
  void Meet(EdgeLine line, int64_t from, int64_t to, int side, const TerrainTile& tile,
            const Stretch& waiting);
  void Measure(bool vertical, int64_t coordinate, int64_t from, int64_t to,
               const TerrainTile& first, const TerrainTile& second);
  // The hull of key's pair of edges, made once (while the hulls kept are few) and then kept.
  const std::vector<HullPoint>& HullOf(const PairKey& key);
  void Keep(const Seam& seam);

  std::vector<const GridSummary*> grids_;
  SeamOptions options_;
  std::function<void(const Seam&)> measured_;
  OpenEdges open_;
  // Edges held outside the table while tiles come row by row, as they mostly do: the east edge of
  // the tile before, which the next tile's west edge meets, and the north edges of the tiles
  // before, in order, which the next row's south edges meet in the same order. An edge that meets
  // no held one goes through the table, the held ones first.
  struct Held {
    EdgeLine line;
    Stretch stretch;
  };
  std::optional<Held> held_east_;
  // The north edges held, from held_north_[north_first_] on; those before are gone, and dropped
  // once they are half of it, so that its room is kept.
  std::vector<Held> held_north_;
  size_t north_first_ = 0;
  bool NorthHeld() const { return north_first_ < held_north_.size(); }
  void PopNorth();
  bool MeetsHeld(const Held& held, EdgeLine line, int64_t start, int64_t end) const;
  void FlushEast();
  void FlushNorth(int64_t through);
  uint64_t dropped_cells_ = 0;
  std::unordered_map<PairKey, std::vector<HullPoint>, PairHash> hulls_;
  // The hull asked for last on each kind of line, and its key: seams mostly come as the one
  // before on a line of the same kind.
  PairKey last_key_[2]{};
  const std::vector<HullPoint>* last_hull_[2] = {nullptr, nullptr};  // in hulls_
  std::vector<std::pair<int64_t, int64_t>> left_;                    // AddEdge's, kept for its room
  struct GroupKey {
    uint32_t first_file, second_file;
    bool vertical, forced;
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupHash {
    size_t operator()(const GroupKey& k) const;
  };
  std::unordered_map<GroupKey, SeamGroup, GroupHash> groups_;
  uint64_t ungrouped_ = 0, seams_ = 0;
};

// A tile's height at a point of its edge, by the model: position is along the edge in cells from
// the tile's west (north and south edges) or south (east and west edges) side; the edge's values
// are taken linearly between their points. NaN where a point it needs has no height.
double EdgeHeight(const TerrainTile& tile, const GridSummary& grid, Edge edge, double position);

}  // namespace terrainmap::surface
