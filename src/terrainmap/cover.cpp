// The cover check: each tile's corners added, with their weights, into a keyed hash per square.
#include "terrainmap/cover.h"

#include <algorithm>
#include <random>

namespace terrainmap {
namespace {

constexpr uint64_t kPlus = 1, kMinus = ~uint64_t{0};  // +1 and −1, modulo 2^64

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
  sums_.assign(columns_ * (static_cast<size_t>(breadth >> shift_) + 1), 0);
  std::random_device random;
  key_[0] = uint64_t{random()} << 32 | random();
  key_[1] = uint64_t{random()} << 32 | random();
}

uint64_t CoverCheck::Hash(int64_t x, int64_t y) const {
  const uint64_t point = static_cast<uint64_t>(x) << 32 | static_cast<uint64_t>(y);
  return Mix(Mix(point ^ key_[0]) + key_[1]);
}

void CoverCheck::AddPoint(int64_t x, int64_t y, uint64_t weight) {
  sums_[SquareOf(x, y)] += weight * Hash(x, y);
}

void CoverCheck::Add(int64_t x, int64_t y, int64_t width, int64_t breadth) {
  const int64_t y1 = y + breadth;
  if (east_pending_ && east_x_ == x && east_y0_ == y && east_y1_ == y1) {
    east_pending_ = false;  // the last tile's east corners cancel this one's west corners
  } else {
    if (east_pending_) {
      AddPoint(east_x_, east_y0_, kMinus);
      AddPoint(east_x_, east_y1_, kPlus);
    }
    AddPoint(x, y, kPlus);
    AddPoint(x, y1, kMinus);
  }
  east_pending_ = true;
  east_x_ = x + width;
  east_y0_ = y;
  east_y1_ = y1;
}

bool CoverCheck::Finish() {
  if (east_pending_) {
    AddPoint(east_x_, east_y0_, kMinus);
    AddPoint(east_x_, east_y1_, kPlus);
    east_pending_ = false;
  }
  // Take away the rectangle's own corners: what is left is where the cover goes wrong.
  AddPoint(0, 0, kMinus);
  AddPoint(width_, 0, kPlus);
  AddPoint(0, breadth_, kPlus);
  AddPoint(width_, breadth_, kMinus);
  wrong_ = static_cast<size_t>(
      std::count_if(sums_.begin(), sums_.end(), [](uint64_t sum) { return sum != 0; }));
  return wrong_ == 0;
}

std::vector<size_t> CoverCheck::WrongSquares(size_t max) const {
  std::vector<size_t> squares;
  for (size_t i = 0; i < sums_.size() && squares.size() < max; ++i) {
    if (sums_[i] != 0) {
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

}  // namespace terrainmap
