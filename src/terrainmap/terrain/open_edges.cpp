// The waiting stretches: a hash table asked at the lattice's steps (open addressing, linear
// probing, deletion by shifting back), or an ordered map once the steps would be too many.
#include "terrainmap/terrain/open_edges.h"

#include <algorithm>
#include <iterator>

namespace terrainmap::surface {

void OpenEdges::Expect(const TerrainTile& tile) {
  const int64_t side = lattice_.side(), longest = longest_;
  lattice_.Take(tile);
  longest_ = std::max({longest_, tile.width, tile.breadth});
  // The switch is weighed only when the side or longest_ has changed. Past kMostSteps lattice
  // steps per longest side, Covering's probe would be too long, and once ordered_ is set nothing
  // moves back.
  if (!ordered_ && (lattice_.side() != side || longest_ != longest) &&
      longest_ / lattice_.side() > kMostSteps) {
    MoveToMap();
  }
}

size_t OpenEdges::HashOf(const Packed& key) {
  uint64_t h = static_cast<uint64_t>(key.line) * 0x9E3779B97F4A7C15ull;
  h = (h ^ static_cast<uint64_t>(key.start)) * 0xFF51AFD7ED558CCDull;
  // The high half is folded into the low bits, the only ones the mask keeps.
  return static_cast<size_t>(h ^ (h >> 32));
}

Stretch* OpenEdges::Find(const Key& key) {
  if (keys_.empty()) {
    return nullptr;
  }
  const Packed packed = PackedOf(key);
  const size_t mask = keys_.size() - 1;
  // The size is a power of two (1024, then doubled) and at most half full, so the mask wraps the
  // probe and an empty slot always ends it.
  for (size_t at = HashOf(packed) & mask; keys_[at].start != kEmpty; at = (at + 1) & mask) {
    if (keys_[at] == packed) {
      return &stretches_[at];
    }
  }
  return nullptr;
}

Stretch* OpenEdges::Covering(EdgeLine line, int64_t at) {
  if (ordered_) {
    // The key before lower_bound is the last one starting before at; it covers at only if it lies
    // on the same line and its end is past at. A stretch starting exactly at at is not returned.
    auto next = map_.lower_bound({line.vertical, line.coordinate, at});
    if (next == map_.begin()) {
      return nullptr;
    }
    Stretch& before = std::prev(next)->second;
    const Key& key = std::prev(next)->first;
    return key.vertical == line.vertical && key.coordinate == line.coordinate && before.end > at
               ? &before
               : nullptr;
  }
  // The nearest stretch that starts before at, within the longest side; stretches on a line do
  // not overlap, so no other can reach past at.
  const int64_t step = lattice_.side();
  // Starts are tried a lattice step apart going back, while within longest_ of at: step 4,
  // longest_ 10 and at 20 try 16 and 12. A side of 0 tries none.
  for (int64_t start = at - step; step > 0 && start > at - longest_; start -= step) {
    if (Stretch* found = Find({line.vertical, line.coordinate, start})) {
      return found->end > at ? found : nullptr;
    }
  }
  return nullptr;
}

Stretch* OpenEdges::First(EdgeLine line, int64_t from, int64_t to) {
  if (ordered_) {
    const auto next = map_.lower_bound({line.vertical, line.coordinate, from});
    return next != map_.end() && next->first.vertical == line.vertical &&
                   next->first.coordinate == line.coordinate && next->first.start < to
               ? &next->second
               : nullptr;
  }
  const int64_t step = lattice_.side();
  // Tries from, from + step and so on, below to; the earliest start found wins.
  for (int64_t start = from; step > 0 && start < to; start += step) {
    if (Stretch* found = Find({line.vertical, line.coordinate, start})) {
      return found;
    }
  }
  return nullptr;
}

void OpenEdges::Insert(EdgeLine line, const Stretch& stretch) {
  const Key key{line.vertical, line.coordinate, stretch.start};
  if (ordered_) {
    map_.emplace(key, stretch);
    return;
  }
  // Growing before the table is half full keeps probe runs short and Find's loop ending; the first
  // insert makes 1024 slots.
  if (2 * (used_ + 1) > keys_.size()) {
    Grow();
  }
  const Packed packed = PackedOf(key);
  const size_t mask = keys_.size() - 1;
  size_t at = HashOf(packed) & mask;
  while (keys_[at].start != kEmpty) {
    if (keys_[at] == packed) {
      return;  // taken: tiles that overlap, which the cover says there are none of
    }
    at = (at + 1) & mask;
  }
  keys_[at] = packed;
  stretches_[at] = stretch;
  ++used_;
}

void OpenEdges::Erase(EdgeLine line, int64_t start) {
  const Key key{line.vertical, line.coordinate, start};
  if (ordered_) {
    map_.erase(key);
    return;
  }
  if (keys_.empty()) {
    return;
  }
  const Packed packed = PackedOf(key);
  const size_t mask = keys_.size() - 1;
  size_t at = HashOf(packed) & mask;
  while (keys_[at].start != kEmpty && !(keys_[at] == packed)) {
    at = (at + 1) & mask;
  }
  if (keys_[at].start == kEmpty) {
    return;
  }
  // Each slot after it that its own hash would have put at or before the hole moves back into it.
  size_t hole = at;
  // An entry moves back when its distance from its home is at least its distance from the hole,
  // both taken modulo the size so that wrapped runs work. This keeps no empty slot between an
  // entry and its home, which Find's stop on an empty slot needs.
  for (size_t next = (at + 1) & mask; keys_[next].start != kEmpty; next = (next + 1) & mask) {
    const size_t home = HashOf(keys_[next]) & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      keys_[hole] = keys_[next];
      stretches_[hole] = stretches_[next];
      hole = next;
    }
  }
  keys_[hole].start = kEmpty;
  --used_;
}

void OpenEdges::Grow() {
  std::vector<Packed> keys = std::move(keys_);
  std::vector<Stretch> stretches = std::move(stretches_);
  const size_t size = keys.empty() ? 1024 : 2 * keys.size();
  keys_.assign(size, Packed{0, kEmpty});
  stretches_.assign(size, Stretch{});
  used_ = 0;
  // Insert re-counts used_, putting each entry at its home in the larger table.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].start != kEmpty) {
      const Key key = KeyOf(keys[i]);
      Insert({key.vertical, key.coordinate}, stretches[i]);
    }
  }
}

void OpenEdges::MoveToMap() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].start != kEmpty) {
      map_.emplace(KeyOf(keys_[i]), stretches_[i]);
    }
  }
  // Every call takes the map branch from here on, so the arrays are released.
  keys_ = {};
  stretches_ = {};
  used_ = 0;
  ordered_ = true;
}

uint64_t OpenEdges::cells() const {
  uint64_t cells = 0;
  for (size_t i = 0; i < keys_.size(); ++i) {
    // Only one store holds stretches at a time, so adding both counts each stretch once.
    cells += keys_[i].start != kEmpty
                 ? static_cast<uint64_t>(stretches_[i].end - stretches_[i].start)
                 : 0;
  }
  for (const auto& [key, stretch] : map_) {
    cells += static_cast<uint64_t>(stretch.end - stretch.start);
  }
  return cells;
}

}  // namespace terrainmap::surface
