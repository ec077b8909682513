// The cover check: an area sum and the set of points met by an odd number of tile corners.
#include "terrainmap/cover.h"

#include <algorithm>
#include <random>
#include <string>

namespace terrainmap {
namespace {

uint64_t Point(int64_t x, int64_t y) {
  return static_cast<uint64_t>(x) << 32 | static_cast<uint64_t>(y);
}

// A strong 64-bit mix (the finalizer of SplitMix64).
uint64_t Mix(uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9u;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebu;
  return value ^ (value >> 31);
}

constexpr size_t kFirstSlots = 64;

// Where a point's search starts in slots of size mask + 1: Fibonacci hashing, one multiplication,
// enough for points that differ in few bits.
size_t Home(uint64_t point, size_t mask) {
  return static_cast<size_t>((point * 0x9E3779B97F4A7C15u) >> 40) & mask;
}

}  // namespace

CoverCheck::CoverCheck(int64_t width, int64_t breadth, uint64_t line)
    : width_(width),
      breadth_(breadth),
      line_(line),
      area_(static_cast<uint64_t>(width) * static_cast<uint64_t>(breadth)),
      slots_(kFirstSlots, Slot{kEmpty, 0, 0}) {
  std::random_device random;
  key_[0] = uint64_t{random()} << 32 | random();
  key_[1] = uint64_t{random()} << 32 | random();
}

uint64_t CoverCheck::Hash(uint64_t point) const {
  return Mix(Mix(point ^ key_[0]) + key_[1]);
}

void CoverCheck::Add(int64_t x, int64_t y, int64_t width, int64_t breadth, uint64_t line,
                     int64_t number) {
  const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(breadth);
  tiles_ = area > ~uint64_t{0} - tiles_ ? ~uint64_t{0} : tiles_ + area;
  const uint64_t west[2] = {Point(x, y), Point(x, y + breadth)};
  if (east_pending_ && east_[0] == west[0] && east_[1] == west[1]) {
    east_pending_ = false;  // each point met twice: even
  } else {
    if (east_pending_) {
      ToggleCorner(east_[0], east_line_, east_number_);
      ToggleCorner(east_[1], east_line_, east_number_);
    }
    ToggleCorner(west[0], line, number);
    ToggleCorner(west[1], line, number);
  }
  east_pending_ = true;
  east_[0] = Point(x + width, y);
  east_[1] = Point(x + width, y + breadth);
  east_line_ = line;
  east_number_ = number;
}

void CoverCheck::ToggleCorner(uint64_t point, uint64_t line, int64_t number) {
  if (hashed_) {
    folded_ ^= Hash(point);
  } else {
    Toggle(point, line, number);
  }
}

void CoverCheck::Toggle(uint64_t point, uint64_t line, int64_t number) {
  const size_t mask = slots_.size() - 1;
  size_t at = Home(point, mask);
  while (slots_[at].point != kEmpty && slots_[at].point != point) {
    at = (at + 1) & mask;
  }
  if (slots_[at].point == point) {
    // Met an even number of times now: remove it, shifting back the entries after it that
    // probed past its slot, so that no search stops early at the hole.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask; slots_[next].point != kEmpty; next = (next + 1) & mask) {
      const size_t home = Home(slots_[next].point, mask);
      if (((next - home) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole].point = kEmpty;
    --used_;
    return;
  }
  if (used_ + 1 > kMaxPoints) {
    FoldIntoHash();
    folded_ ^= Hash(point);
    return;
  }
  slots_[at] = {point, line, number};
  if (++used_ * 2 > slots_.size()) {  // keep at most half the slots full
    std::vector<Slot> old(slots_.size() * 2, Slot{kEmpty, 0, 0});
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.point != kEmpty) {
        size_t to = Home(slot.point, slots_.size() - 1);
        while (slots_[to].point != kEmpty) {
          to = (to + 1) & (slots_.size() - 1);
        }
        slots_[to] = slot;
        ++used_;
      }
    }
  }
}

void CoverCheck::FoldIntoHash() {
  for (const Slot& slot : slots_) {
    if (slot.point != kEmpty) {
      folded_ ^= Hash(slot.point);
    }
  }
  std::vector<Slot>().swap(slots_);
  used_ = 0;
  hashed_ = true;
}

void CoverCheck::Finish(Findings* findings) {
  if (east_pending_) {
    ToggleCorner(east_[0], east_line_, east_number_);
    ToggleCorner(east_[1], east_line_, east_number_);
    east_pending_ = false;
  }
  const std::string square = std::to_string(width_) + " by " + std::to_string(breadth_);
  if (tiles_ > area_) {
    findings->Add(
        line_, "the tiles overlap: their areas add up to " +
                   (tiles_ == ~uint64_t{0} ? std::string("far") : std::to_string(tiles_ - area_)) +
                   " cells more than the " + square + " terrain");
  } else if (tiles_ < area_) {
    findings->Add(line_, "the tiles leave gaps: their areas add up to " +
                             std::to_string(area_ - tiles_) + " cells less than the " + square +
                             " terrain");
  }
  const uint64_t corners[] = {Point(0, 0), Point(width_, 0), Point(0, breadth_),
                              Point(width_, breadth_)};
  if (hashed_) {
    uint64_t expected = 0;
    for (const uint64_t corner : corners) {
      expected ^= Hash(corner);
    }
    if (folded_ != expected && tiles_ == area_) {
      findings->Add(line_, "the tiles do not cover the " + square +
                               " terrain exactly once (too many open corners to say where)");
    }
    return;
  }
  std::vector<Slot> odd;
  std::vector<uint64_t> missing;
  for (const uint64_t corner : corners) {
    missing.push_back(corner);
  }
  for (const Slot& slot : slots_) {
    if (slot.point == kEmpty) {
      continue;
    }
    const auto corner = std::find(missing.begin(), missing.end(), slot.point);
    if (corner != missing.end()) {
      missing.erase(corner);
    } else {
      odd.push_back(slot);
    }
  }
  std::sort(odd.begin(), odd.end(), [](const Slot& a, const Slot& b) {
    return a.line != b.line ? a.line < b.line : a.point < b.point;
  });
  for (size_t i = 0; i < odd.size() && i < 3; ++i) {
    findings->Add(odd[i].line, "the tiles do not cover the terrain exactly once: cell " +
                                   std::to_string(odd[i].point >> 32) + "," +
                                   std::to_string(odd[i].point & 0xFFFFFFFFu) +
                                   " is a corner of an odd number of tiles, [ElevationFile_" +
                                   std::to_string(odd[i].number) + "] among them");
  }
  for (const uint64_t corner : missing) {
    findings->Add(line_, "no tile has a corner at the terrain's corner " +
                             std::to_string(corner >> 32) + "," +
                             std::to_string(corner & 0xFFFFFFFFu));
  }
}

}  // namespace terrainmap
