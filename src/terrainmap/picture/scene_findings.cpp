// The scene's findings: those of a description that is not whole, marked where they lie, and
// counted in the legend.
#include <algorithm>

#include "terrainmap/picture/scene_builder.h"

namespace terrainmap::scene {

// The finding's own place is clamped to the terrain first; a place lying wholly outside, or with
// no width or breadth after clamping (x0 = 5, x1 = 5), is passed over. Next comes the first tile,
// then the first placement, on the finding's line, the placement taken as a square of its map's
// coverage but at least one cell. With none of these, the finding gets no mark.
std::optional<Builder::Box> Builder::FindingBox(const Finding& finding) const {
  if (finding.place) {
    // The cells it names, within the terrain.
    const Place& p = *finding.place;
    const int64_t x0 = std::clamp<int64_t>(p.x0, 0, d_.width);
    const int64_t x1 = std::clamp<int64_t>(p.x1, 0, d_.width);
    const int64_t y0 = std::clamp<int64_t>(p.y0, 0, d_.breadth);
    const int64_t y1 = std::clamp<int64_t>(p.y1, 0, d_.breadth);
    if (x0 < x1 && y0 < y1) {
      return Seen(x0, y0, x1, y1);
    }
  }
  for (const PictureData::Tile& t : d_.tiles) {
    if (t.line == finding.line) {
      return Seen(t.x, t.y, t.x + t.width, t.y + t.breadth);
    }
  }
  for (const PictureData::Placement& placement : d_.placements) {
    if (placement.line == finding.line) {
      const int64_t reach = std::max<int64_t>(MapOf(placement.map_index).coverage, 1);
      return Seen(placement.x, placement.y, placement.x + reach, placement.y + reach);
    }
  }
  return std::nullopt;
}

// FindingRows reads marked_, so this must run first.
void Builder::FindingMarks() {
  Open("findings");
  for (const Finding& finding : findings_->kept()) {
    if (const std::optional<Box> box = FindingBox(finding)) {
      ++marked_;
      AddRect(box->left, box->top, box->right - box->left, box->bottom - box->top,
              StyleName::kFinding, std::nullopt,
              "line " + std::to_string(finding.line) + ": " + finding.what);
    }
  }
  Close();
}

void Builder::FindingRows(std::vector<LegendRow>* rows) const {
  // Dropped findings are counted here but never marked, so "each" appears only when none was
  // dropped and every kept one found a box.
  const uint64_t all = findings_->kept().size() + findings_->dropped();
  rows->push_back({LegendRow::kHeading, {}, "Not whole: " + Counted(all, "finding")});
  if (marked_ == 0) {
    rows->push_back({LegendRow::kNote, {}, "none lies where the picture can mark it"});
  } else {
    rows->push_back(
        {LegendRow::kFinding,
         {},
         "where " + std::string(marked_ == all ? "each" : std::to_string(marked_) + " of them") +
             " lies"});
  }
  rows->push_back({LegendRow::kNote, {}, "each said on its line of the description"});
}

}  // namespace terrainmap::scene
