// Findings kept, counted and reported in line order.
#include "terrainmap/reader/findings.h"

#include <algorithm>
#include <utility>

#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

size_t Findings::Add(uint64_t line, std::string what) {
  return Keep({line, std::move(what), false, std::nullopt});
}

size_t Findings::AddAt(uint64_t line, std::string what, Place place) {
  return Keep({line, std::move(what), false, place});
}

size_t Findings::AddMended(uint64_t line, std::string what, std::string_view does) {
  // The text kept is what followed by FixDoes(does), and the finding is marked as one that --fix
  // mends, so a report shows both the fault and what --fix does about it.
  return Keep({line, what + FixDoes(does), true, std::nullopt});
}

void Findings::Reword(size_t kept, std::string what, std::string_view does) {
  // kNotKept is SIZE_MAX and so never below the size, so a finding that was counted but not kept
  // is left as it is, and so is any other index out of range.
  if (kept < kept_.size()) {
    kept_[kept].what = what + FixDoes(does);
    kept_[kept].mended_by_fix = true;
  }
}

size_t Findings::Keep(Finding finding) {
  // Once limit_ findings are kept, later ones only add to dropped_; with a limit of 0, every
  // finding is counted and none is kept. Since kept_ only grows, an index returned here stays
  // valid for Reword.
  if (kept_.size() < limit_) {
    kept_.push_back(std::move(finding));
    return kept_.size() - 1;
  }
  ++dropped_;
  return kNotKept;
}

std::string Findings::Report() const {
  std::vector<Finding> sorted = kept_;
  // The copy is sorted so that kept() and the indices Reword takes stay in the order findings were
  // added; the stable sort keeps findings on the same line in that order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  std::string report;
  for (const Finding& finding : sorted) {
    report += std::to_string(finding.line) + ": " + finding.what + "\n";
  }
  // With the default limit of 100 and 130 findings, the report ends with "... and 30 more".
  if (dropped_ > 0) {
    report += "... and " + std::to_string(dropped_) + " more\n";
  }
  return report;
}

}  // namespace terrainmap
