// The findings of a check: what is wrong with a description and on which line. Text of the
// description in them is shown as names.h shows it, safe to print on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap {

// Cells of the terrain, from x0, y0 up to but not including x1, y1.
struct Place {
  int64_t x0, y0, x1, y1;
};

struct Finding {
  uint64_t line;  // 1-based
  std::string what;
  bool mended_by_fix = false;  // a fault --fix mends, and what ends saying what it does
  std::optional<Place> place;  // the cells it is about, where it names some (of the cover)
};

// Keeps the first `limit` findings and counts the rest.
class Findings {
 public:
  static constexpr size_t kLimit = 100;
  // What Add and AddMended return for a finding not kept.
  static constexpr size_t kNotKept = SIZE_MAX;

  explicit Findings(size_t limit = kLimit) : limit_(limit) {}

  // Keeps the finding what (text for people, shown as names.h shows a description's text) about
  // line, or counts it once `limit` are kept. Returns where it is kept, or kNotKept.
  size_t Add(uint64_t line, std::string what);
  // Keeps the finding what about line and about the cells place, as Add does.
  size_t AddAt(uint64_t line, std::string what, Place place);
  // Keeps a finding about a fault that terrainmap --fix mends: what, then what --fix does about
  // it, "writes 52" or "drops it", worded as mend_rules.h words it.
  size_t AddMended(uint64_t line, std::string what, std::string_view does);
  // Words the finding kept at `kept` (which Add or AddMended returned) anew, as AddMended would;
  // nothing for kNotKept.
  void Reword(size_t kept, std::string what, std::string_view does);
  bool empty() const { return kept_.empty(); }
  const std::vector<Finding>& kept() const { return kept_; }
  uint64_t dropped() const { return dropped_; }

  // One "LINE: what" line per finding kept, in line order, then "... and N more" when some
  // were dropped.
  std::string Report() const;

 private:
  // Keeps finding, or counts it once `limit` are kept; where it is kept, or kNotKept.
  size_t Keep(Finding finding);

  size_t limit_;
  std::vector<Finding> kept_;
  uint64_t dropped_ = 0;
};

}  // namespace terrainmap
