// The cover check: each tile's corners added, with their weights, into sums per square.
#include "terrainmap/reader/cover.h"

#include <algorithm>
#include <random>
#include <unordered_map>

namespace terrainmap {
namespace {

// A strong 64-bit mix (the finalizer of SplitMix64).
uint64_t Mix(uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9u;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebu;
  return value ^ (value >> 31);
}

}  // namespace

CoverCheck::CoverCheck(int64_t width, int64_t breadth) : width_(width), breadth_(breadth) {
  while ((std::max(width, breadth) >> shift_) + 1 > kMaxSquares) {
    ++shift_;
  }
  columns_ = static_cast<size_t>(width >> shift_) + 1;
  squares_.assign(columns_ * (static_cast<size_t>(breadth >> shift_) + 1), Square{});
  std::random_device random;
  key_[0] = uint64_t{random()} << 32 | random();
  key_[1] = uint64_t{random()} << 32 | random();
}

CoverCheck CoverCheck::Again() const {
  CoverCheck again = *this;
  std::fill(again.squares_.begin(), again.squares_.end(), Square{});
  again.wrong_ = 0;
  again.reach_x_ = again.reach_y_ = 0;
  again.east_pending_ = false;
  return again;
}

uint64_t CoverCheck::Hash(int64_t x, int64_t y) const {
  const uint64_t point = static_cast<uint64_t>(x) << 32 | static_cast<uint64_t>(y);
  return Mix(Mix(point ^ key_[0]) + key_[1]);
}

CoverCheck::Square CoverCheck::Term(int64_t x, int64_t y, int64_t weight) const {
  const uint64_t w = static_cast<uint64_t>(weight);
  return {w * Hash(x, y), w, w * static_cast<uint64_t>(x), w * static_cast<uint64_t>(y)};
}

void CoverCheck::AddPoint(int64_t x, int64_t y, int64_t weight) {
  const Square term = Term(x, y, weight);
  Square& square = squares_[SquareOf(x, y)];
  square.hash += term.hash;
  square.weight += term.weight;
  square.x += term.x;
  square.y += term.y;
}

void CoverCheck::Add(int64_t x, int64_t y, int64_t width, int64_t breadth) {
  const int64_t y1 = y + breadth;
  reach_x_ = std::max(reach_x_, x + width);
  reach_y_ = std::max(reach_y_, y1);
  // A tile that starts where the last one ended: the last one's east corners and this one's west
  // corners cancel, and neither is added.
  const bool joined = east_pending_ && east_x_ == x && east_y0_ == y && east_y1_ == y1;
  if (!joined) {
    if (east_pending_) {
      AddPoint(east_x_, east_y0_, -1);
      AddPoint(east_x_, east_y1_, 1);
    }
    AddPoint(x, y, 1);
    AddPoint(x, y1, -1);
  }
  east_pending_ = true;
  east_x_ = x + width;
  east_y0_ = y;
  east_y1_ = y1;
}

bool CoverCheck::Finish() {
  if (east_pending_) {
    AddPoint(east_x_, east_y0_, -1);
    AddPoint(east_x_, east_y1_, 1);
    east_pending_ = false;
  }
  // Take away the rectangle's own corners: what is left is where the cover goes wrong.
  AddCorners(0, 0, width_, breadth_, [&](int64_t x, int64_t y, int64_t w) { AddPoint(x, y, -w); });
  wrong_ = static_cast<size_t>(
      std::count_if(squares_.begin(), squares_.end(), [](const Square& s) { return s.hash != 0; }));
  return wrong_ == 0;
}

std::vector<size_t> CoverCheck::WrongSquares(size_t max) const {
  std::vector<size_t> squares;
  for (size_t i = 0; i < squares_.size() && squares.size() < max; ++i) {
    if (IsWrong(i)) {
      squares.push_back(i);
    }
  }
  return squares;
}

CellRect CoverCheck::Cells(size_t square) const {
  const int64_t side = int64_t{1} << shift_;
  const int64_t x0 = static_cast<int64_t>(square % columns_) * side;
  const int64_t y0 = static_cast<int64_t>(square / columns_) * side;
  // A square past the east or north edge holds points of that edge only: its cells are the
  // last ones inside.
  return {std::min(x0, width_ - 1), std::min(y0, breadth_ - 1), std::min(x0 + side, width_),
          std::min(y0 + side, breadth_)};
}

bool CoverCheck::SinglePoints(std::vector<WeightedPoint>* points) const {
  bool all = true;
  for (size_t i = 0; i < squares_.size(); ++i) {
    const Square& square = squares_[i];
    if (square.hash == 0) {
      continue;
    }
    // One point of weight w leaves w, w·x and w·y, and a hash that only that point gives.
    const int64_t w = static_cast<int64_t>(square.weight);
    const int64_t x = w == 0 ? -1 : static_cast<int64_t>(square.x) / w;
    const int64_t y = w == 0 ? -1 : static_cast<int64_t>(square.y) / w;
    const bool single = x >= 0 && y >= 0 && x <= width_ && y <= breadth_ && Term(x, y, w) == square;
    if (single) {
      points->push_back({x, y, w});
    } else {
      all = false;
    }
  }
  return all;
}

bool CoverCheck::CoversExactly(int64_t x1, int64_t y1) const {
  // What the sums would be had the corners of 0,0..x1,y1 been taken away rather than the
  // rectangle's: the rectangle's corners given back, the other's taken.
  std::unordered_map<size_t, Square> changed;
  const auto add = [&](int64_t x, int64_t y, int64_t w) {
    const Square term = Term(x, y, w);
    Square& square = changed.try_emplace(SquareOf(x, y), squares_[SquareOf(x, y)]).first->second;
    square.hash += term.hash;
    square.weight += term.weight;
    square.x += term.x;
    square.y += term.y;
  };
  AddCorners(0, 0, width_, breadth_, add);
  AddCorners(0, 0, x1, y1, [&](int64_t x, int64_t y, int64_t w) { add(x, y, -w); });
  for (size_t i = 0; i < squares_.size(); ++i) {
    const auto at = changed.find(i);
    if ((at == changed.end() ? squares_[i].hash : at->second.hash) != 0) {
      return false;
    }
  }
  return true;
}

bool CoverCheck::SameSums(const CoverCheck& other) const {
  return key_[0] == other.key_[0] && key_[1] == other.key_[1] && squares_ == other.squares_;
}

}  // namespace terrainmap
