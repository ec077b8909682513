// Findings kept, counted and reported in line order.
#include "terrainmap/reader/findings.h"

#include <algorithm>

#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

void Findings::Add(uint64_t line, std::string what) {
  if (kept_.size() < limit_) {
    kept_.push_back({line, std::move(what), false, std::nullopt});
  } else {
    ++dropped_;
  }
}

void Findings::AddAt(uint64_t line, std::string what, Place place) {
  if (kept_.size() < limit_) {
    kept_.push_back({line, std::move(what), false, place});
  } else {
    ++dropped_;
  }
}

void Findings::AddMended(uint64_t line, std::string what, std::string_view does) {
  if (kept_.size() < limit_) {
    kept_.push_back({line, what + FixDoes(does), true, std::nullopt});
  } else {
    ++dropped_;
  }
}

std::string Findings::Report() const {
  std::vector<Finding> sorted = kept_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  std::string report;
  for (const Finding& finding : sorted) {
    report += std::to_string(finding.line) + ": " + finding.what + "\n";
  }
  if (dropped_ > 0) {
    report += "... and " + std::to_string(dropped_) + " more\n";
  }
  return report;
}

}  // namespace terrainmap
