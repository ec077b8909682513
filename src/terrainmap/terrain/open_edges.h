// The stretches of tiles' edges that wait for the tile on their other side, looked up by where
// they start. Every tile's corners and sides are multiples of the lattice (the greatest common
// divisor of all of them so far), so a stretch starts on it: while the longest side is a few
// lattice steps, a stretch is found by asking a hash table at those steps; beyond, as when tiles
// of one cell lie beside tiles of 256, the stretches move once into an ordered map, which finds
// any of them in logarithmic time.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "terrainmap/terrain/tile.h"

namespace terrainmap::surface {

// A line tiles' edges lie on: north-south (vertical) at x = coordinate, or east-west at y.
struct EdgeLine {
  bool vertical = true;
  int64_t coordinate = 0;
};

// A stretch of a tile's edge, from start to end along its line (cells from the south or west),
// of the tile on one side: 0 west (south) of the line, 1 east (north).
struct Stretch {
  int64_t start = 0, end = 0;
  int side = 0;
  TerrainTile tile;
};

class OpenEdges {
 public:
  // The lattice steps a look-up asks, at most, before the table becomes an ordered map.
  static constexpr int64_t kMostSteps = 64;

  // Takes in the corners and sides of a tile whose edges come next.
  void Expect(const TerrainTile& tile);

  // The stretch on line that starts before at and ends after it; nullptr for none.
  Stretch* Covering(EdgeLine line, int64_t at);
  // The stretch on line that starts first from `from` on, before to; nullptr for none.
  Stretch* First(EdgeLine line, int64_t from, int64_t to);
  // Adds a stretch on line whose start no other there has. Pointers given before are no longer
  // valid.
  void Insert(EdgeLine line, const Stretch& stretch);
  // Removes the stretch on line that starts at start. Pointers given before are no longer valid.
  void Erase(EdgeLine line, int64_t start);

  size_t size() const { return ordered_ ? map_.size() : used_; }
  bool ordered() const { return ordered_; }
  // The cells the stretches waiting span.
  uint64_t cells() const;

 private:
  struct Key {
    bool vertical;
    int64_t coordinate, start;
    bool operator==(const Key&) const = default;
    bool operator<(const Key& o) const {
      return vertical != o.vertical       ? vertical < o.vertical
             : coordinate != o.coordinate ? coordinate < o.coordinate
                                          : start < o.start;
    }
  };
  // The hash table's keys apart from its stretches, so that a look-up reads few bytes: the
  // line packed (twice its coordinate, and 1 for a north-south one), and the start; kEmpty's
  // start marks a free slot.
  struct Packed {
    int64_t line;
    int64_t start;
    bool operator==(const Packed&) const = default;
  };
  static constexpr int64_t kEmpty = INT64_MIN;
  static Packed PackedOf(const Key& key) {
    return {key.coordinate * 2 + (key.vertical ? 1 : 0), key.start};
  }
  static Key KeyOf(const Packed& packed) {
    return {(packed.line & 1) != 0, packed.line >> 1, packed.start};
  }

  static size_t HashOf(const Packed& key);
  Stretch* Find(const Key& key);
  void Grow();
  void MoveToMap();

  Lattice lattice_;
  int64_t longest_ = 0;
  bool ordered_ = false;
  std::vector<Packed> keys_;        // a power of two of them, at most half used
  std::vector<Stretch> stretches_;  // of the same slots
  size_t used_ = 0;
  std::map<Key, Stretch> map_;
};

}  // namespace terrainmap::surface
