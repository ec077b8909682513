// What --fix mended, each mend on its line of the description as it was: the mends of one group
// (the same count, the same step in the numbering of a kind, the same key written otherwise) told
// once, with how many more there are, so that a deleted tile does not list every tile after it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace terrainmap {

class MendLog {
 public:
  // Groups told at most; the mends of further groups are counted.
  static constexpr size_t kLimit = 100;

  // One Add as it was made: its group, its first and last line and how many mends it counts.
  struct Traced {
    std::string group;
    uint64_t first, last, count;
  };
  // Keeps every Add in *trace as well, told or not, for a test to hold what --fix wrote to what
  // the mends say.
  void TraceInto(std::vector<Traced>* trace) { trace_ = trace; }

  // Counts count mends of group, the first on line first and the last on line last; when they
  // are the group's first, words() says what the first of them did, in words for people
  // ("TotalElevationFiles 51 -> 52, the sections there are").
  template <typename Words>
  void Add(uint64_t first, std::string_view group, const Words& words, uint64_t count = 1,
           uint64_t last = 0) {
    if (trace_ != nullptr) {
      trace_->push_back({std::string(group), first, std::max(first, last), count});
    }
    Group* found = Find(group);
    if (found == nullptr) {
      found = Open(group, first);
      if (found == nullptr) {
        dropped_ += count;
        total_ += count;
        return;
      }
      found->words = words();
    }
    found->count += count;
    found->last = std::max({found->last, first, last});
    total_ += count;
  }

  // How many mends were made.
  uint64_t total() const { return total_; }
  bool empty() const { return total_ == 0; }

  // One "LINE: what" line a group, in line order, with "; and N more alike, to line L" for a
  // group of several; then "... and N more mends" for those of groups not told.
  std::string Report() const;

 private:
  struct Group {
    uint64_t first = 0, last = 0, count = 0;
    std::string words;
  };
  // The group named group, or nullptr.
  Group* Find(std::string_view group);
  // A new group first on line first; nullptr when kLimit are told.
  Group* Open(std::string_view group, uint64_t first);

  std::vector<Group> groups_;
  std::vector<std::string> names_;  // of each group
  std::unordered_map<std::string, size_t> index_;
  // The groups found last, most recent first: a mend is mostly of a group just seen.
  std::array<size_t, 4> recent_{};
  size_t recent_count_ = 0;
  uint64_t dropped_ = 0, total_ = 0;
  std::vector<Traced>* trace_ = nullptr;
};

}  // namespace terrainmap
