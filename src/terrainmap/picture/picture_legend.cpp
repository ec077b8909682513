// The legend of the picture: an entry for every colour drawn and for none that is not, the
// shading's scale, the centre tile, ForceEdges, the texture maps, and what the drawing does not
// show one by one or to scale.
#include "terrainmap/picture/svg_drawing.h"

namespace terrainmap::svg {

namespace {

// Parts of a sentence joined: "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Each part after the first is preceded by " and " when it is the last, else by ", ": for
    // {"a", "b", "c"} the loop builds "a", then "a, b", then "a, b and c". An empty list gives an
    // empty string.
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

}  // namespace

// Builds one kSwatches row whose swatches list only what the layers recorded in drawn_, so it runs
// after the drawing's layers.
SvgDrawing::LegendRow SvgDrawing::FileRow(const PictureData::File& file) const {
  // The file's tiles in its colour (or the hatch), shaded, and the centre tile, each with its
  // swatch where the layers drew it.
  LegendRow row{LegendRow::kSwatches, {}, file.drawn + ": " + Count(file.tiles, "tile")};
  std::vector<std::string> parts;
  // These are the tiles shown in the file's own colour: for 10 tiles with 3 shaded and the centre,
  // 6.
  const uint64_t coloured = file.tiles - file.shaded - file.centre;
  // Clamps the colour into 0..kColours, where kColours stands for the hatch. This is the same slot
  // range Paint writes in drawn_.colours.
  const size_t colour = std::min(static_cast<size_t>(std::max(file.colour, 0)), Picture::kColours);
  // True only when some tile or square was painted in this colour slot; on a grid another file may
  // win every square this file touches.
  const bool colour_seen = coloured > 0 && drawn_.colours[colour];
  if (coloured > 0) {
    parts.push_back(std::to_string(coloured) +
                    (colour < Picture::kColours ? " in its colour" : " hatched") +
                    (colour_seen ? "" : ", not seen on the grid's squares"));
    if (colour_seen) {
      row.fills.push_back(colour < Picture::kColours ? kColours[colour] : kOtherFiles);
    }
  }
  if (file.shaded > 0) {
    parts.push_back(std::to_string(file.shaded) + " shaded by " +
                    (file.shaded == 1 ? "its" : "their") + " multiplier" +
                    (drawn_.shades ? "" : ", not seen on the grid's squares"));
    if (drawn_.shades) {
      row.fills.push_back("shades");
    }
  }
  if (file.centre > 0) {
    parts.push_back("the centre tile");
    if (drawn_.centre) {
      row.fills.push_back(kCentreFill);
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

void SvgDrawing::FileRows(std::vector<LegendRow>* rows) const {
  // Each file kept by name, then the files that share the hatch, theirs with what they have
  // beside: the files not kept, and those kept without a colour of their own and nothing else.
  PictureData::File others{"other files", false};
  // Giving the pooled row colour index kColours makes FileRow describe its tiles as hatched and
  // use the hatch swatch.
  others.colour = static_cast<int>(Picture::kColours);
  for (const PictureData::File& file : d_.files) {
    const bool hatched = file.colour == static_cast<int>(Picture::kColours);
    // A kept hatched file keeps its own row only when it has shaded or centre tiles; otherwise its
    // counts go into the pooled row, which is added only if it gathered at least one tile.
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

void SvgDrawing::MapRows(std::vector<LegendRow>* rows) const {
  // Each map kept by name, with its number as the placements are labelled, then the others.
  if (d_.maps.empty()) {
    return;
  }
  rows->push_back({LegendRow::kHeading, {}, "Texture maps"});
  // This is the text after the map's name: for 3 placements covering 16 cells it gives "3
  // placements, 16 cells a side", with ", outlined together" when EachDrawn says they are not
  // drawn one by one.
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
    rows->push_back(
        {LegendRow::kPlacement,
         map.placements > 0 ? std::vector<std::string>{"placement"} : std::vector<std::string>{},
         "map " + std::to_string(map.number) + ", " + map.drawn + ": " + placements(map)});
  }
  if (d_.more_maps > 0) {
    // other_maps pools the placements of the more_maps maps that have no row of their own.
    const PictureData::Map& others = d_.other_maps;
    rows->push_back(
        {LegendRow::kPlacement,
         others.placements > 0 ? std::vector<std::string>{"placement"} : std::vector<std::string>{},
         Count(d_.more_maps, "more map") + ": " + Count(others.placements, "placement") +
             (others.placements > 0 && !EachDrawn(others) ? ", outlined together" : "")});
  }
}

// The rows' order is the order Legend stacks them in. The shade, ring and edge rows read drawn_,
// so this runs after Draw has drawn the layers.
std::vector<SvgDrawing::LegendRow> SvgDrawing::LegendRows() const {
  std::vector<LegendRow> rows{{LegendRow::kHeading, {}, "Elevation files"}};
  FileRows(&rows);
  // The wording follows the mode: one by one, the shades stand for tile multipliers; on the grid,
  // for the squares' averages, which GridSquares put in low_ and high_.
  if (drawn_.shades) {
    rows.push_back({LegendRow::kNote,
                    {},
                    one_by_one_
                        ? "the interior's multipliers, from the lowest to the highest:"
                        : "their averages on the squares, from the lowest to the highest:"});
    // An empty kScale row holds the place where Legend draws the eight-swatch bar and its two
    // labels.
    rows.push_back({LegendRow::kScale, {}, ""});
  }
  if (d_.centre) {
    rows.push_back(
        {LegendRow::kRing,
         drawn_.centre ? std::vector<std::string>{kCentreFill} : std::vector<std::string>{},
         "the centre tile, its multiplier fixed at " + d_.centre->multiplier_text});
  }
  if (d_.any_edges) {
    rows.push_back(one_by_one_
                       ? LegendRow{LegendRow::kEdge,
                                   {},
                                   std::string("ForceEdges: a line inside a tile along each edge "
                                               "it names") +
                                       (tile_pixels_ < Layout::kWholeEdges
                                            ? ", on a small tile along its middle"
                                            : "")}
                       : LegendRow{LegendRow::kNote, {}, "ForceEdges are not drawn at this scale"});
  }
  MapRows(&rows);
  NoteRows(&rows);
  return rows;
}

void SvgDrawing::NoteRows(std::vector<LegendRow>* rows) const {
  // When tiles were not drawn one by one, the note says "small" if the smallest tile is under
  // kLeastTilePixels, else "many". The next row gives the grid square's side from GridSquareCells.
  if (!one_by_one_) {
    rows->push_back({LegendRow::kNote,
                     {},
                     std::string("tiles too ") +
                         (tile_pixels_ < Picture::kLeastTilePixels ? "small" : "many") +
                         " to draw one by one: averaged on"});
    rows->push_back(
        {LegendRow::kNote,
         {},
         "squares of " + Count(static_cast<uint64_t>(GridSquareCells()), "cell") + " a side"});
  }
  // This note appears only when bands were drawn and the ring width in pixels is under
  // kThinnestBand, the width Bands widened them to.
  if (drawn_.bands && ring_pixels_ < Layout::kThinnestBand) {
    rows->push_back(
        {LegendRow::kNote,
         {},
         "the rings drawn as bands of " + Coordinate(Layout::kThinnestBand) + " px, not to scale"});
  }
}

double SvgDrawing::ScaleWidth() const {
  const double labels = static_cast<double>(Characters(low_text_) + Characters(high_text_));
  // The bar is at least 176 pixels (eight swatches of 22), else wide enough for both labels plus
  // 16. For example, labels "0.25" and "4" need 5 × kDigitWidth + 16.
  return std::max(8 * 22.0, labels * Layout::kDigitWidth + 16);
}

void SvgDrawing::Legend(const std::vector<LegendRow>& rows) {
  // The legend starts kLegendGap right of the picture. ly is each row's text baseline, and
  // swatches sit 12 above it.
  const double lx = ox_ + sx_ + Layout::kLegendGap;
  double ly = oy_ + 4;
  svg_ += "<g id=\"legend\">\n";
  for (const LegendRow& row : rows) {
    // Headings after the first get half a row more above them, separating the sections.
    ly += row.kind == LegendRow::kHeading && &row != &rows.front() ? 1.5 * Layout::kLegendRow
                                                                   : Layout::kLegendRow;
    if (row.kind == LegendRow::kScale) {
      ScaleRow(lx, ly - 12);
      // The scale takes a second row for its labels, which ScaleRow puts one row below the bar.
      ly += Layout::kLegendRow - 4;
      continue;
    }
    // RowSwatch returns where the text begins: after the row's swatches, or at lx when the row has
    // none.
    const double text_x = RowSwatch(row, lx, ly - 12);
    Text(text_x, ly, row.text, row.kind == LegendRow::kHeading ? "font-weight=\"bold\"" : "");
  }
  svg_ += "</g>\n";
}

// kRing, kEdge and kPlacement rows always return one swatch's indent, even when a ring or
// placement row draws no square, so their text lines up with single-swatch rows.
double SvgDrawing::RowSwatch(const LegendRow& row, double lx, double top) {
  switch (row.kind) {
    case LegendRow::kSwatches:
      return Swatches(row.fills, lx, top);
    case LegendRow::kRing:
      if (!row.fills.empty()) {
        Rect(lx, top, Layout::kSwatch, Layout::kSwatch,
             "class=\"t\" fill=\"" + row.fills[0] + "\"/>");
      }
      // The circle is drawn even when no fill is listed, matching the ring Centre always draws
      // when there is a centre tile.
      svg_ += "<circle cx=\"" + Coordinate(lx + 7) + "\" cy=\"" + Coordinate(top + 7) +
              "\" r=\"5\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/>";
      break;
    case LegendRow::kEdge:
      Rect(lx, top, Layout::kSwatch, Layout::kSwatch, "class=\"t\" fill=\"none\"/>");
      svg_ += "<path class=\"f\" style=\"stroke-width:1.5\" d=\"M" + Coordinate(lx + 2) + " " +
              Coordinate(top + 2.5) + "H" + Coordinate(lx + 12) + "\"/>";
      break;
    case LegendRow::kPlacement:
      if (!row.fills.empty()) {
        Rect(lx, top, Layout::kSwatch, Layout::kSwatch, "class=\"p\"/>");
      }
      break;
    case LegendRow::kScale:
    case LegendRow::kNote:
    case LegendRow::kHeading:
      return lx;
  }
  return lx + Layout::kSwatch + 8;
}

double SvgDrawing::Swatches(const std::vector<std::string>& fills, double lx, double top) {
  // Swatches sit kSwatch + 4 apart. The returned x is 8 past the last one, or one swatch's indent
  // when fills is empty.
  double text_x = lx + Layout::kSwatch + 8;
  for (size_t i = 0; i < fills.size(); ++i) {
    const double x = lx + static_cast<double>(i) * (Layout::kSwatch + 4);
    // "shades" is a marker set by FileRow, not a colour: it draws three stacked thirds at Shade 0,
    // 0.5 and 1, then an outline over them.
    if (fills[i] == "shades") {
      for (int k = 0; k < 3; ++k) {  // a swatch of three shades
        Rect(x, top + k * Layout::kSwatch / 3, Layout::kSwatch, Layout::kSwatch / 3,
             "fill=\"" + Shade(k / 2.0) + "\"/>");
      }
      Rect(x, top, Layout::kSwatch, Layout::kSwatch, "class=\"t\" fill=\"none\"/>");
    } else {
      Rect(x, top, Layout::kSwatch, Layout::kSwatch, "class=\"t\" fill=\"" + fills[i] + "\"/>");
    }
    text_x = x + Layout::kSwatch + 8;
  }
  return text_x;
}

void SvgDrawing::ScaleRow(double lx, double top) {
  // Eight swatches, with the lowest's label under the first, the highest's under the last,
  // and room between the two.
  constexpr int kSwatches = 8;
  // Eight equal swatches span ScaleWidth; at width 176 each is 22.
  const double width = ScaleWidth() / kSwatches;
  for (int i = 0; i < kSwatches; ++i) {
    Rect(lx + i * width, top, width, Layout::kSwatch,
         "fill=\"" + Shade(high_ > low_ ? i / (kSwatches - 1.0) : 1.0) + "\"/>");
  }
  // top is ly - 12, so the labels fall on the next row's baseline, which Legend skips to after the
  // scale.
  const double ly = top + 12 + Layout::kLegendRow - 4;
  Text(lx, ly, low_text_);
  // The high label is end-anchored at the bar's right edge; ScaleWidth's room for both labels
  // keeps them apart.
  Text(lx + ScaleWidth(), ly, high_text_, "text-anchor=\"end\"");
}

}  // namespace terrainmap::svg
