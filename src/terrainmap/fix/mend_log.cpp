// The mends told, grouped and in line order.
#include "terrainmap/fix/mend_log.h"

#include <algorithm>

namespace terrainmap {

// Tries the up to four groups in recent_ first, then the hash index; either way the group found is
// moved to the front of recent_, so a run of mends of one group costs one string comparison each.
MendLog::Group* MendLog::Find(std::string_view group) {
  for (size_t i = 0; i < recent_count_; ++i) {
    const size_t at = recent_[i];
    if (names_[at] == group) {
      // To the front, so that the group found last is tried first.
      std::rotate(recent_.begin(), recent_.begin() + static_cast<ptrdiff_t>(i),
                  recent_.begin() + static_cast<ptrdiff_t>(i) + 1);
      return &groups_[at];
    }
  }
  // Not among the recent: the right rotation pushes the oldest index off the end, and the found
  // one takes the front; recent_count_ stops at four.
  const auto found = index_.find(std::string(group));
  if (found == index_.end()) {
    return nullptr;
  }
  std::rotate(recent_.begin(), recent_.end() - 1, recent_.end());
  recent_[0] = found->second;
  recent_count_ = std::min(recent_count_ + 1, recent_.size());
  return &groups_[found->second];
}

// The new group's index is groups_.size() before the push, so index_, names_ and groups_ stay
// aligned entry for entry.
MendLog::Group* MendLog::Open(std::string_view group, uint64_t first) {
  if (groups_.size() == kLimit) {
    return nullptr;
  }
  index_.emplace(std::string(group), groups_.size());
  names_.emplace_back(group);
  groups_.push_back({first, first, 0, {}});
  std::rotate(recent_.begin(), recent_.end() - 1, recent_.end());
  recent_[0] = groups_.size() - 1;
  recent_count_ = std::min(recent_count_ + 1, recent_.size());
  return &groups_.back();
}

std::string MendLog::Report() const {
  std::vector<const Group*> sorted;
  for (const Group& group : groups_) {
    sorted.push_back(&group);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Group* a, const Group* b) { return a->first < b->first; });
  std::string report;
  for (const Group* group : sorted) {
    report += std::to_string(group->first) + ": " + group->words;
    if (group->count > 1) {
      report += "; and " + std::to_string(group->count - 1) + " more alike, to line " +
                std::to_string(group->last);
    }
    report += "\n";
  }
  // dropped_ counts only mends whose group could not be opened past kLimit.
  if (dropped_ > 0) {
    report += "... and " + std::to_string(dropped_) + " more mends\n";
  }
  return report;
}

}  // namespace terrainmap
