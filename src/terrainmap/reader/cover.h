// Whether a stream of rectangular tiles covers a rectangle exactly once, checked in memory that
// does not grow with the number of tiles or depend on their order, and the squares of the
// rectangle where it goes wrong.
//
// How many tiles cover each cell is a sum of the tiles' corners: a tile from x0,y0 to x1,y1 adds
// +1 at x0,y0 and x1,y1 and −1 at x1,y0 and x0,y1, and the count at a cell is the sum of the
// weights at the points south-west of it or on its corner. The tiles cover the rectangle exactly
// once when these weights, added up point by point, leave the rectangle's own four corners and
// nothing else. The check adds them up as a keyed hash, one per square of a grid laid over the
// rectangle: a square whose sum differs from that of the rectangle's corners in it holds a point
// where the cover goes wrong. (A wrong cover passes with odds of about 2^-64.) Beside the hash,
// each square adds up the weights and the weighted coordinates of its points, so that a square
// left with one point gives that point back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace terrainmap {

// A rectangle of cells: x0 ≤ x < x1, y0 ≤ y < y1.
struct CellRect {
  int64_t x0, y0, x1, y1;
};

// A point of the grid of cell corners with its weight.
struct WeightedPoint {
  int64_t x, y, weight;
};

// The weighted corners of a tile from x,y that is width by breadth cells, handed to add(x, y,
// weight) in the order south-west, south-east, north-west, north-east.
template <typename Add>
void AddCorners(int64_t x, int64_t y, int64_t width, int64_t breadth, Add&& add) {
  add(x, y, 1);
  add(x + width, y, -1);
  add(x, y + breadth, -1);
  add(x + width, y + breadth, 1);
}

class CoverCheck {
 public:
  // At most this many squares along each side: 512 × 512 squares of 32 bytes, 8 MiB.
  static constexpr int64_t kMaxSquares = 512;

  // The rectangle from 0,0 to width,breadth, both in 1..2^31-1, with a hash key drawn at random.
  CoverCheck(int64_t width, int64_t breadth);

  // A check of the same rectangle with the same key and no tile yet: one that adds the same
  // tiles comes to the same sums (see SameSums).
  CoverCheck Again() const;

  // Adds a tile that lies inside the rectangle.
  void Add(int64_t x, int64_t y, int64_t width, int64_t breadth);

  // Ends the check; true when the tiles cover the rectangle exactly once.
  bool Finish();

  int64_t width() const { return width_; }
  int64_t breadth() const { return breadth_; }
  // How far east and north the tiles added reach.
  int64_t reach_x() const { return reach_x_; }
  int64_t reach_y() const { return reach_y_; }

  // After Finish: the square that holds point x,y (0 ≤ x ≤ width, 0 ≤ y ≤ breadth), as an index,
  // and whether the cover goes wrong there.
  size_t SquareOf(int64_t x, int64_t y) const {
    return static_cast<size_t>(y >> shift_) * columns_ + static_cast<size_t>(x >> shift_);
  }
  bool IsWrong(size_t square) const { return squares_[square].hash != 0; }
  // The squares where the cover goes wrong, from the south-west, row by row; at most max of them.
  std::vector<size_t> WrongSquares(size_t max) const;
  size_t wrong_squares() const { return wrong_; }
  // The cells of a square, clipped to the rectangle.
  CellRect Cells(size_t square) const;

  // After Finish: the points where the cover goes wrong in the wrong squares that hold one such
  // point each, added to *points; returns whether every wrong square was such a square.
  bool SinglePoints(std::vector<WeightedPoint>* points) const;

  // After Finish: whether the tiles cover the rectangle from 0,0 to x1,y1 exactly once; x1 and
  // y1 are points of the rectangle (0 ≤ x1 ≤ width, 0 ≤ y1 ≤ breadth), as what the tiles reach is.
  bool CoversExactly(int64_t x1, int64_t y1) const;

  // After Finish: whether other, which began as Again() of this one, added the same tiles.
  bool SameSums(const CoverCheck& other) const;

 private:
  // What a square adds up: the keyed hash of each point times its weight, the weights, and the
  // weights times each coordinate; all modulo 2^64.
  struct Square {
    uint64_t hash = 0, weight = 0, x = 0, y = 0;
    bool operator==(const Square&) const = default;
  };

  // What point x,y with its weight adds to a square.
  Square Term(int64_t x, int64_t y, int64_t weight) const;
  void AddPoint(int64_t x, int64_t y, int64_t weight);
  uint64_t Hash(int64_t x, int64_t y) const;

  int64_t width_, breadth_;
  int shift_ = 0;       // a square is 2^shift cells a side
  size_t columns_ = 0;  // squares along the x axis, the east edge's points included
  std::vector<Square> squares_;
  uint64_t key_[2];  // of the hash, drawn at random for each check
  size_t wrong_ = 0;
  int64_t reach_x_ = 0, reach_y_ = 0;
  // The east corners of the last tile, not yet added: a tile laid just east of it, as rows of
  // tiles are, has its west corners there with the opposite weights, and so cancels them.
  bool east_pending_ = false;
  int64_t east_x_ = 0, east_y0_ = 0, east_y1_ = 0;
};

}  // namespace terrainmap
