// The scene's legend: an entry for every colour drawn and for none that is not, the shading's
// scale, the centre tile, ForceEdges, the texture maps, and what the drawing does not show one by
// one or to scale.
#include "terrainmap/picture/scene_builder.h"

namespace terrainmap::scene {

namespace {

// A row's swatch, with a fill of its own or none.
std::vector<std::optional<Paint>> WithSwatch(std::optional<Paint> fill = std::nullopt) {
  return {std::move(fill)};
}
std::vector<std::optional<Paint>> NoSwatch() {
  return {};
}

// Parts of a sentence joined: "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

}  // namespace

Builder::LegendRow Builder::FileRow(const PictureData::File& file) const {
  // The file's tiles in its colour (or the hatch), shaded, and the centre tile, each with its
  // swatch where the layers drew it.
  LegendRow row{LegendRow::kSwatches, {}, file.drawn + ": " + Counted(file.tiles, "tile")};
  std::vector<std::string> parts;
  const uint64_t coloured = file.tiles - file.shaded - file.centre;
  const size_t colour = std::min(static_cast<size_t>(std::max(file.colour, 0)), Picture::kColours);
  const bool colour_seen = coloured > 0 && drawn_.colours[colour];
  if (coloured > 0) {
    parts.push_back(std::to_string(coloured) +
                    (colour < Picture::kColours ? " in its colour" : " hatched") +
                    (colour_seen ? "" : ", not seen on the grid's squares"));
    if (colour_seen) {
      row.fills.push_back(colour < Picture::kColours ? Paint::Colour(kColours[colour])
                                                     : Paint::Hatch());
    }
  }
  if (file.shaded > 0) {
    parts.push_back(std::to_string(file.shaded) + " shaded by " +
                    (file.shaded == 1 ? "its" : "their") + " multiplier" +
                    (drawn_.shades ? "" : ", not seen on the grid's squares"));
    if (drawn_.shades) {
      row.fills.push_back(std::nullopt);
    }
  }
  if (file.centre > 0) {
    parts.push_back("the centre tile");
    if (drawn_.centre) {
      row.fills.push_back(Paint::Colour(kCentreFill));
    }
  }
  // Tiles all in the file's colour need no more words.
  if (parts.size() > 1 || coloured == 0) {
    row.text += ": " + Listed(parts);
  } else if (!colour_seen) {
    row.text += ", not seen on the grid's squares";
  }
  return row;
}

void Builder::FileRows(std::vector<LegendRow>* rows) const {
  // Each file kept by name, then the files that share the hatch, theirs with what they have
  // beside: the files not kept, and those kept without a colour of their own and nothing else.
  PictureData::File others{"other files", false};
  others.colour = static_cast<int>(Picture::kColours);
  for (const PictureData::File& file : d_.files) {
    const bool hatched = file.colour == static_cast<int>(Picture::kColours);
    if (!file.kept || (hatched && file.shaded == 0 && file.centre == 0)) {
      others.tiles += file.tiles;
      others.shaded += file.shaded;
      others.centre += file.centre;
    } else {
      rows->push_back(FileRow(file));
    }
  }
  if (others.tiles > 0) {
    rows->push_back(FileRow(others));
  }
}

void Builder::MapRows(std::vector<LegendRow>* rows) const {
  // Each map kept by name, with its number as the placements are labelled, then the others.
  if (d_.maps.empty()) {
    return;
  }
  rows->push_back({LegendRow::kHeading, {}, "Texture maps"});
  const auto placements = [&](const PictureData::Map& map) {
    std::string text = Counted(map.placements, "placement");
    if (map.placements > 0) {
      text += ", " + std::to_string(map.coverage) + (map.coverage == 1 ? " cell" : " cells") +
              " a side";
      text += EachDrawn(map) ? "" : ", outlined together";
    }
    return text;
  };
  for (const PictureData::Map& map : d_.maps) {
    rows->push_back(
        {LegendRow::kPlacement, map.placements > 0 ? WithSwatch() : NoSwatch(),
         "map " + std::to_string(map.number) + ", " + map.drawn + ": " + placements(map)});
  }
  if (d_.more_maps > 0) {
    const PictureData::Map& others = d_.other_maps;
    rows->push_back(
        {LegendRow::kPlacement, others.placements > 0 ? WithSwatch() : NoSwatch(),
         Counted(d_.more_maps, "more map") + ": " + Counted(others.placements, "placement") +
             (others.placements > 0 && !EachDrawn(others) ? ", outlined together" : "")});
  }
}

std::vector<Builder::LegendRow> Builder::LegendRows() const {
  std::vector<LegendRow> rows{{LegendRow::kHeading, {}, "Elevation files"}};
  FileRows(&rows);
  if (drawn_.shades) {
    rows.push_back({LegendRow::kNote,
                    {},
                    one_by_one_
                        ? "the interior's multipliers, from the lowest to the highest:"
                        : "their averages on the squares, from the lowest to the highest:"});
    rows.push_back({LegendRow::kScale, {}, ""});
  }
  if (d_.centre) {
    rows.push_back({LegendRow::kRing,
                    drawn_.centre ? WithSwatch(Paint::Colour(kCentreFill)) : NoSwatch(),
                    "the centre tile, its multiplier fixed at " + d_.centre->multiplier_text});
  }
  if (d_.any_edges && !one_by_one_) {
    rows.push_back({LegendRow::kNote, {}, "ForceEdges are not drawn at this scale"});
  } else if (d_.any_edges) {
    rows.push_back(
        {LegendRow::kEdge, {}, "ForceEdges: a line inside a tile along each edge it names"});
    if (tile_pixels_ < Layout::kWholeEdges) {
      rows.push_back(
          {LegendRow::kNote, {}, "on a small tile along its middle, a dot for all four"});
    }
  }
  MapRows(&rows);
  NoteRows(&rows);
  if (findings_ != nullptr) {
    FindingRows(&rows);
  }
  return rows;
}

void Builder::NoteRows(std::vector<LegendRow>* rows) const {
  const size_t heading = rows->size();
  if (!one_by_one_) {
    rows->push_back({LegendRow::kNote,
                     {},
                     std::string("tiles too ") +
                         (tile_pixels_ < Picture::kLeastTilePixels ? "small" : "many") +
                         " to draw one by one: averaged on"});
    rows->push_back(
        {LegendRow::kNote,
         {},
         "squares of " + Counted(static_cast<uint64_t>(GridSquareCells()), "cell") + " a side"});
  }
  if (drawn_.bands && ring_pixels_ < Layout::kThinnestBand) {
    rows->push_back(
        {LegendRow::kNote,
         {},
         "the rings drawn as bands of " + Pixels(Layout::kThinnestBand) + " px, not to scale"});
  }
  // The notes on how the tiles are drawn stand under a heading of their own, not under the last
  // one (the texture maps').
  if (rows->size() > heading) {
    rows->insert(rows->begin() + static_cast<ptrdiff_t>(heading),
                 {LegendRow::kHeading, {}, "At this scale"});
  }
}

double Builder::ScaleWidth() const {
  return std::max(8 * 22.0, Width(low_text_) + Width(high_text_) + 16);
}

void Builder::Legend(const std::vector<LegendRow>& rows) {
  const double lx = ox_ + sx_ + Layout::kLegendGap;
  double ly = oy_ + 4;
  Open("legend");
  for (const LegendRow& row : rows) {
    ly += row.kind == LegendRow::kHeading && &row != &rows.front() ? 1.5 * Layout::kLegendRow
                                                                   : Layout::kLegendRow;
    if (row.kind == LegendRow::kScale) {
      ScaleRow(lx, ly - 12);
      ly += Layout::kLegendRow - 4;
      continue;
    }
    RowSwatch(row, lx, ly - 12);
    Words(lx + TextStart(row), ly, row.text, StyleName::kNone, Anchor::kStart,
          row.kind == LegendRow::kHeading);
  }
  Close();
}

void Builder::Swatch(double x, double y, double width, double height, StyleName style,
                     std::optional<Paint> fill) {
  AddRect(x, y, width, height, style, std::move(fill), "", false);
}

double Builder::TextStart(const LegendRow& row) {
  switch (row.kind) {
    case LegendRow::kSwatches:
      return row.fills.empty() ? Layout::kSwatch + 8
                               : static_cast<double>(row.fills.size()) * (Layout::kSwatch + 4) + 4;
    case LegendRow::kRing:
    case LegendRow::kEdge:
    case LegendRow::kPlacement:
    case LegendRow::kFinding:
      return Layout::kSwatch + 8;
    case LegendRow::kScale:
    case LegendRow::kNote:
    case LegendRow::kHeading:
      break;
  }
  return 0;
}

void Builder::RowSwatch(const LegendRow& row, double lx, double top) {
  constexpr double kSide = Layout::kSwatch;
  switch (row.kind) {
    case LegendRow::kSwatches:
      Swatches(row.fills, lx, top);
      break;
    case LegendRow::kRing:
      if (!row.fills.empty()) {
        Swatch(lx, top, kSide, kSide, StyleName::kTile, row.fills[0]);
      }
      // The ring as the terrain shows it, as large as the swatch holds.
      Add(Circle{ToTenths(lx + 7), ToTenths(top + 7), ToTenths(std::min(CentreRadius(), 5.5)),
                 Paint::None(), Paint::Colour(0x111111), ToTenths(kCentreStroke), "", false});
      break;
    case LegendRow::kEdge:
      Swatch(lx, top, kSide, kSide, StyleName::kTile, Paint::None());
      Add(Path{StyleName::kEdge,
               15,
               {Step::Move(ToTenths(lx + 2), ToTenths(top + 2.5)),
                Step::Line(ToTenths(lx + 12), ToTenths(top + 2.5))},
               std::nullopt,
               false});
      break;
    case LegendRow::kPlacement:
      if (!row.fills.empty()) {
        Swatch(lx, top, kSide, kSide, StyleName::kPlacement, std::nullopt);
      }
      break;
    case LegendRow::kFinding:
      Swatch(lx, top, kSide, kSide, StyleName::kFinding, std::nullopt);
      break;
    case LegendRow::kScale:
    case LegendRow::kNote:
    case LegendRow::kHeading:
      break;
  }
}

void Builder::Swatches(const std::vector<std::optional<Paint>>& fills, double lx, double top) {
  constexpr double kSide = Layout::kSwatch;
  for (size_t i = 0; i < fills.size(); ++i) {
    const double x = lx + static_cast<double>(i) * (kSide + 4);
    if (!fills[i]) {
      for (int k = 0; k < 3; ++k) {  // a swatch of three shades
        Swatch(x, top + k * kSide / 3, kSide, kSide / 3, StyleName::kNone, Shade(k / 2.0));
      }
      Swatch(x, top, kSide, kSide, StyleName::kTile, Paint::None());
    } else {
      Swatch(x, top, kSide, kSide, StyleName::kTile, fills[i]);
    }
  }
}

void Builder::ScaleRow(double lx, double top) {
  // Eight swatches, with the lowest's label under the first, the highest's under the last,
  // and room between the two.
  constexpr int kSwatches = 8;
  const double width = ScaleWidth() / kSwatches;
  for (int i = 0; i < kSwatches; ++i) {
    Swatch(lx + i * width, top, width, Layout::kSwatch, StyleName::kNone,
           Shade(high_ > low_ ? i / (kSwatches - 1.0) : 1.0));
  }
  const double ly = top + 12 + Layout::kLegendRow - 4;
  Words(lx, ly, low_text_);
  Words(lx + ScaleWidth(), ly, high_text_, StyleName::kNone, Anchor::kEnd);
}

}  // namespace terrainmap::scene
