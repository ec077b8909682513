// Whether a stream of rectangular tiles covers a rectangle exactly once, checked in memory that
// does not grow with the number of tiles.
//
// Tiles inside the rectangle cover it exactly once if and only if their areas add up to its area
// and the points where an odd number of tile corners meet are exactly its four corners. The
// first needs one sum. The second needs the set of corner points met an odd number of times so
// far, which stays as small as the open boundary of what is covered when tiles come in
// terraindesc's order. Should the set outgrow kMaxPoints, it is folded into a keyed 64-bit hash
// of itself: the verdict then rests on the hash (a wrong cover passes with odds of about 2^-64)
// and can no longer say where the cover is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrainmap/findings.h"

namespace terrainmap {

class CoverCheck {
 public:
  // 2^16 points: far more than any order of terraindesc's leaves open, in 3 MiB.
  static constexpr size_t kMaxPoints = size_t{1} << 16;

  // The rectangle from 0,0 to width,breadth, both in 1..2^31-1; line is where it is declared.
  CoverCheck(int64_t width, int64_t breadth, uint64_t line);

  // Adds a tile that lies inside the rectangle and has area, from the section numbered number
  // that starts on line.
  void Add(int64_t x, int64_t y, int64_t width, int64_t breadth, uint64_t line, int64_t number);

  // Adds to findings what keeps the tiles from covering the rectangle exactly once: how far the
  // areas are off, and up to three points met by an odd number of tile corners, each with a tile
  // that has a corner there. Nothing when the cover is exact.
  void Finish(Findings* findings);

  bool hashed() const { return hashed_; }

 private:
  struct Slot {
    uint64_t point;  // x << 32 | y, or kEmpty
    uint64_t line;
    int64_t number;
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  void Toggle(uint64_t point, uint64_t line, int64_t number);
  void ToggleCorner(uint64_t point, uint64_t line, int64_t number);
  uint64_t Hash(uint64_t point) const;
  void FoldIntoHash();

  int64_t width_, breadth_;
  uint64_t line_;
  uint64_t area_ = 0;        // of the rectangle
  uint64_t tiles_ = 0;       // the tiles' areas added up, saturating
  std::vector<Slot> slots_;  // open addressing with linear probing; a power of two in size
  size_t used_ = 0;
  bool hashed_ = false;
  uint64_t key_[2];      // of the hash, drawn at random per check
  uint64_t folded_ = 0;  // the XOR of the hashes of the points folded in
  // The east corners of the last tile, not yet toggled: a tile laid just east of it, as rows
  // of tiles are, meets both and so cancels them without a look into the set.
  bool east_pending_ = false;
  uint64_t east_[2] = {};
  uint64_t east_line_ = 0;
  int64_t east_number_ = 0;
};

}  // namespace terrainmap
