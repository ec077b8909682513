// The legend of the picture: an entry for every colour drawn, the shading's scale, the centre
// tile, ForceEdges and the placements, and what the drawing does not show to scale.
#include "terrainmap/svg_drawing.h"

namespace terrainmap::svg {

namespace {

// A count of things: "1 tile", "28 tiles".
std::string Count(uint64_t count, const std::string& thing) {
  // Only a count of exactly 1 stays singular: "1 tile", "0 tiles", "28 tiles". The same rule gives
  // "more maps".
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string TileCount(uint64_t tiles) {
  return Count(tiles, "tile");
}

}  // namespace

void SvgDrawing::FileRows(std::vector<LegendRow>* rows) const {
  // Each file kept by name, with its colour, the shades of its multipliers, or both; then the
  // files without a colour of their own.
  uint64_t others = 0;
  for (size_t i = 0; i < d_.files.size(); ++i) {
    const PictureData::File& file = d_.files[i];
    // These are the tiles neither shaded nor the centre. A file of 28 tiles with 3 shaded and 1
    // centre has 24.
    const uint64_t coloured = file.tiles - file.shaded - file.centre;
    // A colour index outside the palette, whether negative or kColours and above, means the file
    // has no colour of its own.
    const bool own_colour = file.colour >= 0 && file.colour < static_cast<int>(Picture::kColours);
    // This is counted before the kept test below, so a kept file without its own colour still adds
    // to the "other files" row.
    if (coloured > 0 && !own_colour) {
      others += coloured;
    }
    // Without its own colour, shading or the centre, a kept file would have no swatch, so it gets
    // no row.
    if (!file.kept || (file.shaded == 0 && file.centre == 0 && !own_colour)) {
      continue;
    }
    LegendRow row{
        LegendRow::kSwatches, {}, Name(static_cast<uint32_t>(i)) + ": " + TileCount(file.tiles)};
    if (coloured > 0 && own_colour) {
      row.fills.push_back(FileColour(static_cast<uint32_t>(i)));
    }
    if (file.shaded > 0) {
      // "shades" is a marker, not a colour: Legend draws it as a three-shade swatch.
      row.fills.push_back("shades");
      row.text += ", " + std::to_string(file.shaded) + " shaded by their multiplier";
    }
    if (file.centre > 0) {
      row.fills.push_back(kCentreFill);
      row.text += ", the centre tile among them";
    }
    rows->push_back(row);
  }
  if (others > 0) {
    rows->push_back({LegendRow::kSwatches, {kOtherFiles}, "other files: " + TileCount(others)});
  }
}

void SvgDrawing::MapRows(std::vector<LegendRow>* rows) const {
  // Each map kept by name, with its number as the placements are labelled, then the others.
  if (d_.maps.empty()) {
    return;
  }
  rows->push_back({LegendRow::kHeading, {}, "Texture maps"});
  // A map with no placements reads just "0 placements". Otherwise the coverage is added, and
  // "outlined together" when EachDrawn is false.
  const auto placements = [&](const PictureData::Map& map) {
    std::string text = Count(map.placements, "placement");
    if (map.placements > 0) {
      text += ", " + std::to_string(map.coverage) + (map.coverage == 1 ? " cell" : " cells") +
              " a side";
      text += EachDrawn(map) ? "" : ", outlined together";
    }
    return text;
  };
  for (const PictureData::Map& map : d_.maps) {
    // fills serves only as a flag here: Legend draws a placement swatch when it is non-empty.
    rows->push_back(
        {LegendRow::kPlacement,
         map.placements > 0 ? std::vector<std::string>{"placement"} : std::vector<std::string>{},
         "map " + std::to_string(map.number) + ", " + map.drawn + ": " + placements(map)});
  }
  // Maps beyond those listed share one row, counted by more_maps and summed in other_maps.
  if (d_.more_maps > 0) {
    const PictureData::Map& others = d_.other_maps;
    rows->push_back(
        {LegendRow::kPlacement,
         others.placements > 0 ? std::vector<std::string>{"placement"} : std::vector<std::string>{},
         Count(d_.more_maps, "more map") + ": " + Count(others.placements, "placement") +
             (others.placements > 0 && !EachDrawn(others) ? ", outlined together" : "")});
  }
}

std::vector<SvgDrawing::LegendRow> SvgDrawing::LegendRows() const {
  std::vector<LegendRow> rows{{LegendRow::kHeading, {}, "Elevation files"}};
  FileRows(&rows);
  // high equal to low still gets a scale, which Legend then draws in a single shade.
  if (d_.high >= d_.low) {
    rows.push_back({LegendRow::kNote,
                    {},
                    one_by_one_
                        ? "the interior's multipliers, from the lowest to the highest:"
                        : "their averages on the squares, from the lowest to the highest:"});
    rows.push_back({LegendRow::kScale, {}, ""});
  }
  if (d_.centre.has_value()) {
    rows.push_back({LegendRow::kRing,
                    {},
                    "the centre tile, its multiplier fixed at " + (*d_.centre).multiplier_text});
  }
  if (d_.any_edges) {
    // At one tile per cell the edges are drawn and shown by a swatch. Otherwise a note says they
    // are left out.
    rows.push_back(one_by_one_
                       ? LegendRow{LegendRow::kEdge,
                                   {},
                                   "ForceEdges: a line inside a tile along each edge it names"}
                       : LegendRow{LegendRow::kNote, {}, "ForceEdges are not drawn at this scale"});
  }
  MapRows(&rows);
  if (!one_by_one_) {
    rows.push_back({LegendRow::kNote, {}, "tiles too small to draw one by one: averaged on"});
    rows.push_back({LegendRow::kNote,
                    {},
                    "squares of " + std::to_string(GridSquareCells()) + " cells a side"});
  }
  // This note appears only when squares are averaged and the rings are thinner than the thinnest
  // band drawn.
  if (!one_by_one_ && ring_pixels_ < Layout::kThinnestBand) {
    rows.push_back(
        {LegendRow::kNote,
         {},
         "the rings drawn as bands of " + Coordinate(Layout::kThinnestBand) + " px, not to scale"});
  }
  return rows;
}

double SvgDrawing::ScaleWidth() const {
  const double labels = static_cast<double>(Characters(low_text_) + Characters(high_text_));
  // The scale is at least 8 swatches of 22 px, 176 px, and widens to fit both labels with 16 px to
  // spare.
  return std::max(8 * 22.0, labels * Layout::kDigitWidth + 16);
}

void SvgDrawing::Legend(const std::vector<LegendRow>& rows) {
  // The legend stands to the right of the drawing, a gap beyond its width.
  const double lx = ox_ + sx_ + Layout::kLegendGap;
  double ly = oy_ + 4;
  svg_ += "<g id=\"legend\">\n";
  for (const LegendRow& row : rows) {
    // ly is a baseline advanced before each row, and headings after the first get half a row more
    // space above them.
    ly += row.kind == LegendRow::kHeading && &row != &rows.front() ? 1.5 * Layout::kLegendRow
                                                                   : Layout::kLegendRow;
    // Swatches hang from 12 px above the baseline.
    const double top = ly - 12;
    double text_x = lx + Layout::kSwatch + 8;
    switch (row.kind) {
      case LegendRow::kSwatches:
        for (size_t i = 0; i < row.fills.size(); ++i) {
          // Swatches sit side by side 4 px apart, and the text starts 8 px after the last one.
          const double x = lx + static_cast<double>(i) * (Layout::kSwatch + 4);
          if (row.fills[i] == "shades") {
            // Three strips in shades 0, 0.5 and 1, with an outline drawn over them.
            for (int k = 0; k < 3; ++k) {  // a swatch of three shades
              Rect(x, top + k * Layout::kSwatch / 3, Layout::kSwatch, Layout::kSwatch / 3,
                   "fill=\"" + Shade(k / 2.0) + "\"/>");
            }
            Rect(x, top, Layout::kSwatch, Layout::kSwatch, "class=\"t\" fill=\"none\"/>");
          } else {
            Rect(x, top, Layout::kSwatch, Layout::kSwatch,
                 "class=\"t\" fill=\"" + row.fills[i] + "\"/>");
          }
          text_x = x + Layout::kSwatch + 8;
        }
        break;
      case LegendRow::kScale: {
        // Eight swatches, with the lowest's label under the first, the highest's under the
        // last, and room between the two.
        constexpr int kSwatches = 8;
        const double width = ScaleWidth() / kSwatches;
        for (int i = 0; i < kSwatches; ++i) {
          Rect(lx + i * width, top, width, Layout::kSwatch,
               "fill=\"" + Shade(high_ > low_ ? i / (kSwatches - 1.0) : 1.0) + "\"/>");
        }
        // The labels go on an extra line below the swatches. continue skips the common text at the
        // end, since a scale row's text is empty.
        ly += Layout::kLegendRow - 4;
        Text(lx, ly, low_text_);
        Text(lx + ScaleWidth(), ly, high_text_, "text-anchor=\"end\"");
        continue;
      }
      case LegendRow::kRing:
        Rect(lx, top, Layout::kSwatch, Layout::kSwatch,
             "class=\"t\" fill=\"" + std::string(kCentreFill) + "\"/>");
        svg_ += "<circle cx=\"" + Coordinate(lx + 7) + "\" cy=\"" + Coordinate(top + 7) +
                "\" r=\"5\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/>";
        break;
      case LegendRow::kEdge:
        Rect(lx, top, Layout::kSwatch, Layout::kSwatch, "class=\"t\" fill=\"#fff\"/>");
        svg_ += "<path class=\"f\" style=\"stroke-width:1.5\" d=\"M" + Coordinate(lx + 2) + " " +
                Coordinate(top + 2.5) + "H" + Coordinate(lx + 12) + "\"/>";
        break;
      case LegendRow::kPlacement:
        if (!row.fills.empty()) {
          Rect(lx, top, Layout::kSwatch, Layout::kSwatch, "class=\"p\"/>");
        }
        break;
      case LegendRow::kNote:
      case LegendRow::kHeading:
        // Notes and headings have no swatch, so their text starts at the legend's left edge.
        text_x = lx;
        break;
    }
    Text(text_x, ly, row.text, row.kind == LegendRow::kHeading ? "font-weight=\"bold\"" : "");
  }
  svg_ += "</g>\n";
}

}  // namespace terrainmap::svg
