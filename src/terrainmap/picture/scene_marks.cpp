// The scene's marks over the tiles: the texture placements and their maps' labels, the scale and
// the north mark; and the picture's size, styles and background.
#include <algorithm>
#include <cmath>
#include <optional>

#include "terrainmap/picture/scene_builder.h"

namespace terrainmap::scene {
namespace {}  // namespace

// Tries 1, 2, 5, 10, 20, 50, … and returns the first step that fits longer_ at most six times;
// longer_ = 130 gives 130, 65, 26, 13, then 130 / 20 = 6, so 20. A longer_ of zero returns 1 at
// once.
int64_t Builder::TickStep() const {
  // 1, 2 or 5 times a power of ten, giving at most six ticks.
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      if (longer_ / (power * factor) <= 6) {
        return power * factor;
      }
    }
  }
}

double Builder::YLabelsWidth() const {
  double widest = 0;
  // Walks the same ticks as the west axis in Scale, so the widest label measured is the widest
  // drawn.
  for (int64_t at = 0; at <= d_.breadth; at += TickStep()) {
    widest = std::max(widest, Width(std::to_string(at)));
  }
  return widest;
}

// Any index past the kept maps, including d_.maps.size() itself, falls to the pooled other maps.
const PictureData::Map& Builder::MapOf(size_t index) const {
  return index < d_.maps.size() ? d_.maps[index] : d_.other_maps;
}

// A map is drawn placement by placement only when none of its placements was dropped and Picture
// allows it at this scale; otherwise Placements outlines it whole.
bool Builder::EachDrawn(const PictureData::Map& map) const {
  return map.kept == map.placements && Picture::EachDrawable(map, scale_);
}

// Y is flipped: the higher cell row y1 gives the top edge. Each side shorter than kLeastMark grows
// equally both ways, keeping its middle.
Builder::Box Builder::Seen(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  // At least kLeastMark a side, about its middle.
  Box box{X(x0), Y(y1), X(x1), Y(y0)};
  for (auto [low, high] : {std::pair{&box.left, &box.right}, std::pair{&box.top, &box.bottom}}) {
    const double grow = std::max(0.0, Layout::kLeastMark - (*high - *low)) / 2;
    *low -= grow;
    *high += grow;
  }
  if (!d_.centre) {
    return box;
  }
  // A box small enough for the centre tile's ring to hide, and under it, is drawn around it.
  const PictureData::Tile& c = *d_.centre;
  // The ring's radius plus half its stroke, with a 2 px gap beyond.
  const double reach = CentreRadius() + kCentreStroke / 2 + 2;
  const double cx = X(c.x + c.width / 2), cy = Y(c.y + c.breadth / 2);
  const Box ring{cx - reach, cy - reach, cx + reach, cy + reach};
  // Strict comparisons: a box only touching the ring's square is not under it.
  const bool under = box.left < ring.right && ring.left < box.right && box.top < ring.bottom &&
                     ring.top < box.bottom;
  // Small means either side is shorter than the ring's square, so the ring could cover that side.
  const bool small = box.right - box.left < 2 * reach || box.bottom - box.top < 2 * reach;
  if (under && small) {
    // The union of the box and the ring's square.
    box = {std::min(box.left, ring.left), std::min(box.top, ring.top),
           std::max(box.right, ring.right), std::max(box.bottom, ring.bottom)};
  }
  return box;
}

// Buckets a box by the 32 px squares it touches, both ends inclusive, so a box reaching a square's
// edge also lands in the next square.
std::vector<int64_t> Builder::Taken::Squares(const Box& box) {
  constexpr double kSquare = 32;
  const auto at = [](double pixels) { return static_cast<int64_t>(std::floor(pixels / kSquare)); };
  std::vector<int64_t> keys;
  for (int64_t y = at(box.top); y <= at(box.bottom); ++y) {
    for (int64_t x = at(box.left); x <= at(box.right); ++x) {
      keys.push_back(y * 1000003 + x);
    }
  }
  return keys;
}

// Only boxes sharing a bucket are compared, and only a strict overlap counts, so labels may touch.
bool Builder::Taken::Free(const Box& box) const {
  for (const int64_t key : Squares(box)) {
    const auto square = squares_.find(key);
    if (square != squares_.end() &&
        std::any_of(square->second.begin(), square->second.end(), [&](const Box& other) {
          return box.left < other.right && other.left < box.right && box.top < other.bottom &&
                 other.top < box.bottom;
        })) {
      return false;
    }
  }
  return true;
}

// Listed in every bucket it covers, so a later box overlapping any part of it finds it.
void Builder::Taken::Add(const Box& box) {
  for (const int64_t key : Squares(box)) {
    squares_[key].push_back(box);
  }
}

// The last slot of first and labelled serves every map past the kept ones, matching MapOf. Three
// passes: draw and try to label each placement of maps drawn one by one; outline and try to label
// each other map; then label beside its first box any map still unlabelled. Two groups are opened,
// so two Close calls end it.
void Builder::Placements() {
  // Where each map's label goes: its first mark or its outline. The other maps, which have no
  // number of their own, are labelled "more maps".
  std::vector<std::optional<Box>> first(d_.maps.size() + 1);
  std::vector<bool> labelled(d_.maps.size() + 1, false);
  Taken taken;
  Open("placements");
  for (const PictureData::Placement& placement : d_.placements) {
    const PictureData::Map& map = MapOf(placement.map_index);
    if (!EachDrawn(map)) {
      continue;
    }
    const int64_t reach = std::max<int64_t>(map.coverage, 1);
    const Box box = Seen(placement.x, placement.y, placement.x + reach, placement.y + reach);
    AddRect(box.left, box.top, box.right - box.left, box.bottom - box.top, StyleName::kPlacement,
            std::nullopt,
            "[TexturePlacement_" + std::to_string(placement.number) + "] line " +
                std::to_string(placement.line) + ": texture map " + std::to_string(placement.map) +
                " at " + std::to_string(placement.x) + "," + std::to_string(placement.y));
    // Clamped the same way MapOf falls back, so all other maps share the last slot.
    const size_t index = std::min(placement.map_index, d_.maps.size());
    // Keeps the first placement's box; later ones do not replace it.
    first[index] = first[index].value_or(box);
    // LabelInside is called before the ||, so every placement box with room gets its own label,
    // not just the first.
    labelled[index] =
        LabelInside(box, "map " + std::to_string(placement.map), &taken) || labelled[index];
  }
  for (size_t index = 0; index <= d_.maps.size(); ++index) {
    const PictureData::Map& map = MapOf(index);
    if (map.placements > 0 && !EachDrawn(map)) {
      const bool kept = index < d_.maps.size();
      first[index] = Outline(map, kept);
      // The first pass skipped these maps, so this is their only inside label attempt.
      labelled[index] = labelled[index] || LabelInside(*first[index],
                                                       kept ? "map " + std::to_string(map.number)
                                                            : std::string("more maps"),
                                                       &taken);
    }
  }
  Open("map-labels");
  for (size_t index = 0; index <= d_.maps.size(); ++index) {
    // Maps with no placement drawn or outlined have no box and get no label.
    if (first[index] && !labelled[index]) {
      // The label beside a box carries only the map's number.
      LabelBeside(*first[index],
                  index < d_.maps.size() ? std::to_string(d_.maps[index].number) : "more maps",
                  &taken);
    }
  }
  Close();
  Close();
}

// Clamped to the terrain, and then grown by Seen like any other mark.
Builder::Box Builder::Outline(const PictureData::Map& map, bool kept) {
  // Within the terrain, where a description with findings may place beyond it.
  const Box box = Seen(
      std::clamp<int64_t>(map.low_x, 0, d_.width), std::clamp<int64_t>(map.low_y, 0, d_.breadth),
      std::clamp<int64_t>(map.high_x, 0, d_.width), std::clamp<int64_t>(map.high_y, 0, d_.breadth));
  AddRect(box.left, box.top, box.right - box.left, box.bottom - box.top, StyleName::kPlacement,
          std::nullopt,
          (kept ? "texture map " + std::to_string(map.number) + " (" + map.drawn + ")"
                : "the other " + std::to_string(d_.more_maps) + " texture maps") +
              ": " + std::to_string(map.placements) + " placements, outlined together");
  return box;
}

double Builder::LabelWidth(const std::string& text) const {
  const Style& label = scene_.StyleOf(StyleName::kMapLabel);
  // Two pixels of padding each side; Words starts the text 2 px in.
  return Width(text, label.bold, label.font_size.value_or(scene_.text_size)) + 4;
}

void Builder::LabelGround(double x, double y, double width) {
  Add(Rect{ToTenths(x), ToTenths(y), ToTenths(width), ToTenths(kLabelHeight), StyleName::kNone,
           Paint::Colour(0xffffff), 85, "", false});
}

bool Builder::LabelInside(const Box& box, const std::string& text, Taken* taken) {
  const double width = LabelWidth(text);
  // The box must leave 3 px either side of the label and be at least kLabelRoom both ways.
  if (box.right - box.left < std::max(Layout::kLabelRoom, width + 6) ||
      box.bottom - box.top < Layout::kLabelRoom) {
    return false;
  }
  // Slots run down the box's left side, 3 px in, one label height plus 1 px apart; the first free
  // slot is used.
  for (double top = box.top + 3; top + kLabelHeight <= box.bottom - 3; top += kLabelHeight + 1) {
    const Box place{box.left + 3, top, box.left + 3 + width, top + kLabelHeight};
    if (taken->Free(place)) {
      taken->Add(place);
      LabelGround(place.left, place.top, width);
      Words(place.left + 2, place.top + 11, text, StyleName::kMapLabel);
      return true;
    }
  }
  return false;
}

void Builder::LabelBeside(const Box& box, const std::string& text, Taken* taken) {
  // On a pale ground beside the box: to its right or left, above or below it, then further
  // down on either side, the first place inside the terrain that no other label takes, else the
  // first free one.
  const double width = LabelWidth(text), height = kLabelHeight;
  // The loop below puts the places in this order: right, then left at the box's top; above; below;
  // then right and left at each of 15 steps further down, 34 places in all.
  std::vector<Builder::Box> places{
      {box.left, box.top - 2 - height, box.left + width, box.top - 2},
      {box.left, box.bottom + 2, box.left + width, box.bottom + 2 + height}};
  for (int step = 15; step >= 0; --step) {
    const double top = box.top + step * (height + 1);
    places.insert(places.begin() + (step == 0 ? 0 : 2),
                  {{box.right + 2, top, box.right + 2 + width, top + height},
                   {box.left - 2 - width, top, box.left - 2, top + height}});
  }
  const auto free = [&](const Builder::Box& place) { return taken->Free(place); };
  const auto inside = [&](const Builder::Box& place) {
    return place.left >= ox_ && place.right <= ox_ + sx_ && place.top >= oy_ &&
           place.bottom <= oy_ + sy_;
  };
  auto chosen = std::find_if(places.begin(), places.end(), [&](const Builder::Box& place) {
    return free(place) && inside(place);
  });
  if (chosen == places.end()) {
    chosen = std::find_if(places.begin(), places.end(), free);
  }
  // With no place free, the first one, right of the box at its top, is used even though it
  // overlaps.
  const Builder::Box& at = chosen == places.end() ? places.front() : *chosen;
  // Recorded so that labels placed later avoid this one.
  taken->Add(at);
  LabelGround(at.left, at.top, width);
  Words(at.left + 2, at.top + 11, text, StyleName::kMapLabel);
}

void Builder::Scale() {
  // Ticks in cells along the south and west edges, and a north mark.
  Add(Group{"scale", Paint::Colour(0x333333), "", true});
  // The south axis runs 4 px below the terrain, and the west axis 4 px west of it.
  const double base = oy_ + sy_ + 4;
  Add(Path{
      StyleName::kNone,
      std::nullopt,
      {Step::Move(ToTenths(ox_), ToTenths(base)), Step::Line(ToTenths(ox_ + sx_), ToTenths(base)),
       Step::Move(ToTenths(ox_ - 4), ToTenths(oy_)),
       Step::Line(ToTenths(ox_ - 4), ToTenths(oy_ + sy_))},
      std::nullopt,
      true});
  // A tick 5 pixels long from x, y, down or to the east.
  const auto tick = [&](double x, double y, bool down) {
    // Coordinates are in tenths of a pixel, so 50 is the 5 px tick.
    const Tenths x0 = ToTenths(x), y0 = ToTenths(y);
    Add(Path{StyleName::kNone,
             std::nullopt,
             {Step::Move(x0, y0), down ? Step::Line(x0, y0 + 50) : Step::Line(x0 + 50, y0)},
             std::nullopt,
             false});
  };
  const auto label = [&](double x, double y, std::string text, Anchor anchor, bool bold = false) {
    Words(x, y, std::move(text), StyleName::kNone, anchor, bold, true);
  };
  const int64_t step = TickStep();
  // Ticks run from 0 while not past the width, so the last one can fall short of the far edge.
  for (int64_t at = 0; at <= d_.width; at += step) {
    tick(X(at), base, true);
    label(X(at), base + 19, std::to_string(at), Anchor::kMiddle);
  }
  for (int64_t at = 0; at <= d_.breadth; at += step) {
    // West ticks start at ox_ - 9 and run 5 px east to the axis line at ox_ - 4.
    tick(ox_ - 9, Y(at), false);
    label(ox_ - 12, Y(at) + 4, std::to_string(at), Anchor::kEnd);
  }
  label(ox_ + sx_, base + 33, "cells", Anchor::kEnd);
  // The north mark stands midway across the gap between the terrain and the legend.
  const double nx = ox_ + sx_ + Layout::kLegendGap / 2;
  Add(Path{StyleName::kNone,
           std::nullopt,
           {Step::Move(ToTenths(nx), ToTenths(oy_ + 6)),
            Step::Line(ToTenths(nx - 6), ToTenths(oy_ + 20)),
            Step::Line(ToTenths(nx + 6), ToTenths(oy_ + 20)), Step::Close()},
           Paint::Colour(0x333333),
           false});
  label(nx, oy_ + 36, "N", Anchor::kMiddle, true);
  Close();
}

void Builder::Size(const std::vector<LegendRow>& rows) {
  // Wide enough for the caption's lines, and for each row of the legend with its swatches.
  double legend_width = 300;
  for (const LegendRow& row : rows) {
    legend_width =
        std::max({legend_width, TextStart(row) + Width(row.text, row.kind == LegendRow::kHeading),
                  row.kind == LegendRow::kScale ? ScaleWidth() : 0.0});
  }
  const double caption = std::max(Width(source_, true), Width(CaptionLine())) + 2 * Layout::kMargin;
  // Room for every legend row plus four more row heights.
  const double legend_height = Layout::kLegendRow * static_cast<double>(rows.size() + 4);
  scene_.width =
      ToTenths(std::max(ox_ + sx_ + Layout::kLegendGap + legend_width + Layout::kMargin, caption));
  // The scene is as tall as the terrain with its bottom axis and margin, or the legend if that is
  // taller.
  scene_.height =
      ToTenths(std::max(oy_ + sy_ + Layout::kBottomAxis + Layout::kMargin, oy_ + legend_height));
  scene_.title = source_ + ": " + d_.terrain_type + " terrain";
}

void Builder::Styles() {
  // Styles are indexed by StyleName's numeric value.
  Style& tile = scene_.styles[static_cast<size_t>(StyleName::kTile)];
  tile.stroke = Paint::Colour(0x333333);
  tile.stroke_width = ToTenths(tile_stroke_);
  Style& edge = scene_.styles[static_cast<size_t>(StyleName::kEdge)];
  edge.fill = Paint::None();
  edge.stroke = Paint::Colour(0xd00000);
  edge.stroke_opacity = 80;
  edge.stroke_width = ToTenths(edge_width_);
  Style& placement = scene_.styles[static_cast<size_t>(StyleName::kPlacement)];
  placement.fill = Paint::None();
  placement.stroke = Paint::Colour(0x1d4ed8);
  placement.stroke_width = 15;
  // Placements and findings share this dash, but findings are black with a stroke of 25 tenths
  // against the placements' blue at 15.
  placement.dash = {60, 30};
  Style& finding = scene_.styles[static_cast<size_t>(StyleName::kFinding)];
  finding.fill = Paint::None();
  // Black and dashed: apart from every file's colour, the shades and the placements' blue.
  finding.stroke = Paint::Colour(0x000000);
  finding.stroke_width = 25;
  finding.dash = {{60, 30}};
  Style& label = scene_.styles[static_cast<size_t>(StyleName::kMapLabel)];
  label.fill = Paint::Colour(0x1d4ed8);
  label.font_size = 11;
  label.bold = true;
  scene_.hatch = {60, Paint::Colour(0xffffff), Paint::Colour(0x555555), 10};
  scene_.background = Paint::Colour(0xffffff);
}

// The faces and typesetter live only for this call; the Builder keeps a pointer to the typesetter,
// so Build must finish before they go. A null findings pointer leaves out the legend's findings
// rows.
Scene SceneOf(const PictureData& data, std::string_view source, const Findings* findings) {
  text::Faces faces;
  text::Typesetter typesetter(&faces);
  return Builder(data, source, &typesetter, findings).Build();
}

}  // namespace terrainmap::scene
