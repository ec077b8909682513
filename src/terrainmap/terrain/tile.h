// A tile of the terrain as --terrain knows it: where it lies, its grid and its heights' model.
#pragma once

#include <cstdint>
#include <numeric>

namespace terrainmap::surface {

struct TerrainTile {
  uint64_t line = 0;  // of its section header
  int64_t x = 0, y = 0, width = 0, breadth = 0;
  uint32_t file = 0;  // its grid, among the run's elevation files
  double base = 0, multiplier = 1;
  unsigned force_edges = 0;  // terrain::kNorth ...
};

// The greatest common divisor of the corners and sides of the tiles taken in so far (cells; 0
// before any): every tile lies on it.
class Lattice {
 public:
  void Take(const TerrainTile& tile) {
    for (const int64_t v : {tile.x, tile.y, tile.width, tile.breadth}) {
      // Mostly a power of two, whose multiples a mask tells.
      const bool on =
          side_ != 0 && ((side_ & (side_ - 1)) == 0 ? (v & (side_ - 1)) == 0 : v % side_ == 0);
      if (!on) {
        side_ = std::gcd(side_, v);
      }
    }
  }
  int64_t side() const { return side_; }

 private:
  int64_t side_ = 0;
};

}  // namespace terrainmap::surface
