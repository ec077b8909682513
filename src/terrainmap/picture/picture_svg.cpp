// The picture drawn as SVG, one layer after another: the caption, the tiles (one by one, or
// averaged onto a grid with the rings as bands), their ForceEdges, the texture placements, the
// centre tile and the scale; the legend is in picture_legend.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

#include "format/facts.h"
#include "terrainmap/picture/svg_drawing.h"

namespace terrainmap {

std::string Xml(std::string_view text) {
  // Escapes the five characters XML reserves in text and attribute values; other bytes, UTF-8
  // included, pass through unchanged.
  std::string xml;
  for (const char c : text) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      case '\'':
        xml += "&apos;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

namespace svg {
namespace {

// A round step for scale ticks: 1, 2 or 5 times a power of ten, giving at most six ticks.
int64_t TickStep(int64_t side) {
  // Tries 1, 2, 5, 10, 20, 50 and so on, returning the first step with at most six intervals. For
  // side 1000 the quotients run 1000, 500, 200, 100, 50, 20, 10, 5, so the step is 200; a side of
  // 6 or less gets step 1.
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      if (side / (power * factor) <= 6) {
        return power * factor;
      }
    }
  }
}

// The order matches Bands' places and the second index of d_.bands: four sides, then four corners.
const char* const kPlaces[] = {"south",
                               "north",
                               "west",
                               "east",
                               "south-west corner",
                               "south-east corner",
                               "north-west corner",
                               "north-east corner"};

}  // namespace

double Rounded(double value) {
  // Rounds to tenths of a pixel, the precision Coordinate writes, so sums of rounded corners match
  // what is printed.
  return static_cast<double>(std::llround(value * 10)) / 10;
}

std::string Coordinate(double value) {
  // Writes at most one decimal: 12.34 gives "12.3" and 3.0 gives "3". The sign comes from the
  // rounded tenths, so -0.04 gives "0", not "-0".
  const int64_t tenths = std::llround(value * 10);
  const uint64_t magnitude = static_cast<uint64_t>(tenths < 0 ? -tenths : tenths);
  std::string number = tenths < 0 ? "-" : "";
  number += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    number += '.';
    number += static_cast<char>('0' + magnitude % 10);
  }
  return number;
}

std::string Count(uint64_t count, std::string_view thing) {
  // Adds a plain "s" for any count but one, so zero gives "0 tiles".
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

size_t Characters(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10; callers
    // use this to estimate text widths.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Shade(double t) {
  static constexpr char kHex[] = "0123456789abcdef";
  // A grey from 0x40 at t = 0 to 0xd0 at t = 1, with t clamped first; t = 0.5 gives 64 + 72 = 136,
  // so "#888888".
  const long level = std::lround(0x40 + std::clamp(t, 0.0, 1.0) * (0xd0 - 0x40));
  std::string colour = "#";
  for (int i = 0; i < 3; ++i) {
    colour += kHex[level >> 4];
    colour += kHex[level & 0xF];
  }
  return colour;
}

std::string SvgDrawing::Paint(uint32_t file) {
  // Records which colour slot was used, so the legend shows only colours that appear. A file index
  // out of range, or a colour outside 0..kColours-1, marks the hatch slot kColours.
  const int colour = file < d_.files.size() ? d_.files[file].colour : -1;
  drawn_.colours[colour >= 0 && colour < static_cast<int>(Picture::kColours)
                     ? static_cast<size_t>(colour)
                     : Picture::kColours] = true;
  return FileColour(file);
}

std::string SvgDrawing::PaintShade(double t) {
  // Marks that at least one shade appears, which turns on the legend's scale and shaded swatches.
  drawn_.shades = true;
  return Shade(t);
}

SvgDrawing::SvgDrawing(const PictureData& data, std::string_view source)
    : d_(data), source_(Xml(Names(NextUtf8).Show(source, 200))) {
  // longer_ is at least one cell, so scale_ stays finite for an empty terrain. The longer side
  // spans kSquare pixels.
  longer_ = std::max<int64_t>(std::max(d_.width, d_.breadth), 1);
  scale_ = Picture::kSquare / static_cast<double>(longer_);
  ox_ = Layout::kMargin + Layout::kLeftAxis;
  oy_ = Layout::kMargin + Layout::kCaption;
  sx_ = static_cast<double>(d_.width) * scale_;
  sy_ = static_cast<double>(d_.breadth) * scale_;
  // The smallest tile's side in pixels, with its cell count kept within 1..longer_.
  tile_pixels_ = static_cast<double>(std::clamp<int64_t>(d_.least_side, 1, longer_)) * scale_;
  // This is a first choice only; Draw may still fall back to the grid when the tiles' markup is
  // too large.
  one_by_one_ = d_.one_by_one && tile_pixels_ >= Picture::kLeastTilePixels;
  ring_pixels_ = terrain::kRingTileCells * scale_;
  // Strokes follow the smallest tile: a tile 8 pixels wide gets a 0.5 outline, while 8/20 = 0.4 is
  // raised to a 1.0 ForceEdges line.
  tile_stroke_ = std::clamp(tile_pixels_ / 16, 0.1, 0.6);
  edge_width_ = std::clamp(tile_pixels_ / 20, 1.0, 1.5);
  // These are copied so that GridSquares can replace them with the squares' averages in grid mode.
  low_ = d_.low;
  high_ = d_.high;
  low_text_ = d_.low_text;
  high_text_ = d_.high_text;
}

std::string SvgDrawing::Draw() {
  Caption();
  // TilesOneByOne runs only if one_by_one_ was already true; it either keeps the tiles and edges
  // or removes them and returns false.
  one_by_one_ = one_by_one_ && TilesOneByOne();
  if (!one_by_one_) {
    Grid();
    Bands();
  }
  Centre();
  Placements();
  Scale();
  // The prolog goes before the layers, in the room the layers' string has, most often, to spare.
  const std::vector<LegendRow> rows = LegendRows();
  std::string layers = std::move(svg_);
  svg_.clear();
  Prolog(rows);
  layers.insert(0, svg_);
  svg_ = std::move(layers);
  Legend(rows);
  svg_ += "</svg>\n";
  // svg_ is moved out, so each SvgDrawing draws once, as Picture::Svg uses it.
  return std::move(svg_);
}

// Writes an open rect tag whose attributes string must end it: "/>" for a bare rect, or ">"
// followed by a title and "</rect>".
void SvgDrawing::Rect(double x, double y, double width, double height,
                      std::string_view attributes) {
  svg_ += "<rect x=\"";
  svg_ += Coordinate(x);
  svg_ += "\" y=\"";
  svg_ += Coordinate(y);
  svg_ += "\" width=\"";
  svg_ += Coordinate(width);
  svg_ += "\" height=\"";
  svg_ += Coordinate(height);
  svg_ += "\" ";
  svg_ += attributes;
}

// The text is written as given, so callers pass text already escaped for XML, such as source_.
void SvgDrawing::Text(double x, double y, const std::string& text, std::string_view attributes) {
  svg_ += "<text x=\"";
  svg_ += Coordinate(x);
  svg_ += "\" y=\"";
  svg_ += Coordinate(y);
  svg_ += '"';
  if (!attributes.empty()) {
    svg_ += ' ';
    svg_ += attributes;
  }
  svg_ += '>';
  svg_ += text;
  svg_ += "</text>\n";
}

void SvgDrawing::Prolog(const std::vector<LegendRow>& rows) {
  // The legend width is an estimate: at least 300, or the widest row at kCharWidth per character
  // plus its swatches, or the scale bar.
  double legend_width = 300;
  for (const LegendRow& row : rows) {
    const double swatches = static_cast<double>(row.fills.size()) * (Layout::kSwatch + 4) + 8;
    legend_width = std::max(
        {legend_width, static_cast<double>(Characters(row.text)) * Layout::kCharWidth + swatches,
         row.kind == LegendRow::kScale ? ScaleWidth() : 0.0});
  }
  // Four extra rows leave room for the headings' extra spacing and the scale's label row.
  const double legend_height = Layout::kLegendRow * static_cast<double>(rows.size() + 4);
  const double width = ox_ + sx_ + Layout::kLegendGap + legend_width + Layout::kMargin;
  // The image is tall enough for both the picture with its bottom axis and the legend.
  const double height =
      std::max(oy_ + sy_ + Layout::kBottomAxis + Layout::kMargin, oy_ + legend_height);
  svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Coordinate(width) + " " +
          Coordinate(height) + "\" width=\"" + Coordinate(width) + "\" height=\"" +
          Coordinate(height) + "\">\n";
  svg_ += "<title>" + source_ + ": " + d_.terrain_type + " terrain</title>\n";
  svg_ +=
      "<style>text{font-family:sans-serif;font-size:13px}.t{stroke:#333;stroke-width:" +
      Coordinate(tile_stroke_) +
      "}.f{fill:none;stroke:#d00000;stroke-opacity:0.8;stroke-width:" + Coordinate(edge_width_) +
      "}.p{fill:none;stroke:#1d4ed8;stroke-width:1.5;stroke-dasharray:6 3}"
      ".m{fill:#1d4ed8;font-size:11px;font-weight:bold}</style>\n";
  // A 6-pixel white tile with one diagonal stroke, repeated in user space so the hatch lines up
  // across neighbouring tiles.
  svg_ +=
      "<defs><pattern id=\"other\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
      "<rect width=\"6\" height=\"6\" fill=\"#fff\"/><path d=\"M0 6L6 0\" stroke=\"#555\" "
      "stroke-width=\"1\"/></pattern></defs>\n";
  svg_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

void SvgDrawing::Caption() {
  const int64_t block = terrain::kBlockCells;
  // The block count appears only when both sides are whole multiples of kBlockCells.
  const std::string blocks = d_.width % block == 0 && d_.breadth % block == 0
                                 ? std::to_string(d_.width / block) + " by " +
                                       Count(static_cast<uint64_t>(d_.breadth / block), "block") +
                                       ", "
                                 : "";
  std::string maps;
  // At most four maps are named. The fifth onwards, plus more_maps, are summed into " and N more".
  for (size_t i = 0; i < d_.maps.size() && i < 4; ++i) {
    maps += (i == 0 ? "" : ", ") + std::to_string(d_.maps[i].number) + " " + d_.maps[i].drawn;
  }
  const uint64_t more = d_.more_maps + (d_.maps.size() > 4 ? d_.maps.size() - 4 : 0);
  maps += more > 0 ? " and " + std::to_string(more) + " more" : "";
  svg_ += "<g id=\"caption\">\n";
  Text(Layout::kMargin, Layout::kMargin + 4, source_, "font-weight=\"bold\"");
  Text(Layout::kMargin, Layout::kMargin + 24,
       "TerrainType " + d_.terrain_type + "; " + blocks + std::to_string(d_.width) + " by " +
           Count(static_cast<uint64_t>(d_.breadth), "cell") +
           "; texture maps: " + (maps.empty() ? "none" : maps));
  svg_ += "</g>\n";
}

bool SvgDrawing::TilesOneByOne() {
  // Records where the tiles' markup begins, so it can be cut off if it is too large.
  const size_t start = svg_.size();
  Tiles();
  ForceEdges();
  // kMostBytes bounds only the tiles and edges. When it is exceeded, their markup is removed and
  // drawn_ is cleared, so the legend lists no colours that only the removed tiles used.
  if (svg_.size() - start <= Picture::kMostBytes) {
    return true;
  }
  svg_.resize(start);
  drawn_ = {};
  return false;
}

void SvgDrawing::Tiles() {
  svg_ += "<g id=\"tiles\">\n";
  for (const PictureData::Tile& t : d_.tiles) {
    // The centre tile is recognised by its line.
    const bool centre = d_.centre && t.line == d_.centre->line;
    drawn_.centre = drawn_.centre || centre;
    // The centre fill wins over shading, and shading over the file's colour.
    const std::string fill = centre     ? kCentreFill
                             : t.shaded ? PaintShade(ShadeOf(t.multiplier))
                                        : Paint(t.file);
    // From corner to corner as the drawing rounds them, so that neighbours meet exactly.
    const double left = Rounded(X(t.x)), top = Rounded(Y(t.y + t.breadth));
    // Width and height are differences of rounded corners, so a tile's right edge equals its
    // neighbour's left edge exactly.
    Rect(left, top, Rounded(X(t.x + t.width)) - left, Rounded(Y(t.y)) - top,
         "class=\"t\" fill=\"" + fill + "\">");
    svg_ += "<title>[ElevationFile_" + std::to_string(t.number) + "] line " +
            std::to_string(t.line) + ": " + Name(t.file) + ", " + std::to_string(t.width) + " by " +
            std::to_string(t.breadth) + " at " + std::to_string(t.x) + "," + std::to_string(t.y) +
            ", multiplier " + t.multiplier_text +
            (t.force_edges != 0 ? ", ForceEdges " + std::string(terrain::EdgeLetters(t.force_edges))
                                : "") +
            "</title></rect>\n";
  }
  svg_ += "</g>\n";
}

void SvgDrawing::ForceEdges() {
  // A line inside the tile along each edge it forces, so that the edges two tiles force on
  // either side of their common edge show as two lines; on a tile under kWholeEdges pixels,
  // along the middle half of the edge, so that the shading shows beside them.
  svg_ += "<g id=\"edges\">\n";
  for (const PictureData::Tile& t : d_.tiles) {
    if (t.force_edges == 0) {
      continue;
    }
    // side is this tile's shorter side in pixels.
    const double side = static_cast<double>(std::min(t.width, t.breadth)) * scale_;
    // The inset grows with the tile: half the stroke plus 6% of side, at least 0.75. A 20-pixel
    // side with a 1-pixel stroke gives 0.5 + 1.2 = 1.7.
    const double inset = edge_width_ / 2 + std::max(0.75, side * 0.06);
    const double left = X(t.x) + inset, right = X(t.x + t.width) - inset;
    const double top = Y(t.y + t.breadth) + inset, bottom = Y(t.y) - inset;
    const bool whole = side >= Layout::kWholeEdges;
    // A whole-edged tile forcing all four edges gets one rectangle instead of four lines.
    if (t.force_edges == kAllEdges && whole) {
      Rect(left, top, right - left, bottom - top, "class=\"f\"/>\n");
      continue;
    }
    // On a small tile a quarter of the inset span is trimmed off each end, leaving the middle
    // half.
    const double along = whole ? 0 : (right - left) / 4, down = whole ? 0 : (bottom - top) / 4;
    std::string path;
    const auto line = [&](double x, double y, char direction, double to) {
      path += "M" + Coordinate(x) + " " + Coordinate(y) + direction + Coordinate(to);
    };
    // North is the top of the picture, south the bottom, east the right.
    if ((t.force_edges & kNorth) != 0)
      line(left + along, top, 'H', right - along);
    if ((t.force_edges & kSouth) != 0)
      line(left + along, bottom, 'H', right - along);
    if ((t.force_edges & kEast) != 0)
      line(right, top + down, 'V', bottom - down);
    if ((t.force_edges & kWest) != 0)
      line(left, top + down, 'V', bottom - down);
    svg_ += "<path class=\"f\" d=\"" + path + "\"/>\n";
  }
  svg_ += "</g>\n";
}

int64_t SvgDrawing::GridSquareCells() const {
  // k is the largest of 1, the largest tile's side in fine cells rounded up, and the fine grid's
  // longer count over kGrid rounded up. With cell 8, most_side 20 and 300 columns under kGrid 100,
  // k = max(1, 3, 3) = 3, giving squares of 24 cells.
  const int64_t k =
      std::max({int64_t{1}, (d_.most_side + d_.cell - 1) / d_.cell,
                (std::max(d_.columns, d_.rows) + Picture::kGrid - 1) / Picture::kGrid});
  return d_.cell * k;
}

PictureData::Square SvgDrawing::Joined(int64_t column, int64_t row, int64_t k) const {
  // The fine squares' areas add up; their heaviest files are added up too, and the two heaviest
  // of those kept.
  PictureData::Square joined;
  std::vector<std::pair<uint32_t, double>> files;
  // Fine squares past the grid's end are skipped, so squares at the top and right edges may join
  // fewer than k by k.
  for (int64_t r = row * k; r < std::min((row + 1) * k, d_.rows); ++r) {
    for (int64_t c = column * k; c < std::min((column + 1) * k, d_.columns); ++c) {
      const PictureData::Square& fine = d_.grid[static_cast<size_t>(r * d_.columns + c)];
      joined.area += fine.area;
      joined.shaded += fine.shaded;
      joined.sum += fine.sum;
      // Each fine square's two heaviest files are merged by file number. The joined weights are
      // sums of those, so a file that came third everywhere is not counted.
      for (size_t i = 0; i < 2; ++i) {
        if (fine.weights[i] <= 0) {
          continue;
        }
        const auto at = std::find_if(files.begin(), files.end(),
                                     [&](const auto& file) { return file.first == fine.files[i]; });
        if (at == files.end()) {
          files.emplace_back(fine.files[i], fine.weights[i]);
        } else {
          at->second += fine.weights[i];
        }
      }
    }
  }
  // Sorted by weight, heaviest first; std::sort is not stable, so ties keep no set order.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t i = 0; i < 2 && i < files.size(); ++i) {
    // When fewer than two files were seen, the rest of joined's files and weights keep their
    // defaults.
    joined.files[i] = files[i].first;
    joined.weights[i] = files[i].second;
  }
  return joined;
}

std::string SvgDrawing::Fill(const PictureData::Square& square) {
  // An empty square gets an empty fill, which GridRow leaves undrawn.
  if (square.area <= 0) {
    return "";
  }
  // When shaded tiles cover half the area or more, the square takes its average multiplier's
  // shade, rounded to one of kShades levels so neighbouring squares form runs.
  if (square.shaded * 2 >= square.area) {
    const double t = ShadeOf(square.sum / square.shaded);
    return PaintShade(std::round(t * (kShades - 1)) / (kShades - 1));
  }
  // Otherwise the square takes the heavier of the two files, the first on a tie.
  const uint32_t file = square.weights[1] > square.weights[0] ? square.files[1] : square.files[0];
  // kCentreFile marks the centre tile among the squares' file numbers and takes the centre fill.
  if (file == Picture::kCentreFile) {
    drawn_.centre = true;
    return kCentreFill;
  }
  return Paint(file);
}

std::vector<PictureData::Square> SvgDrawing::GridSquares(int64_t k, int64_t columns, int64_t rows) {
  // The shades span the squares' averages: averages of many tiles lie closer together than
  // the tiles' multipliers do.
  std::vector<PictureData::Square> squares;
  squares.reserve(static_cast<size_t>(columns * rows));
  // The range starts empty and takes in only the squares Fill shades, so the scale spans the
  // averages behind the shades drawn.
  low_ = HUGE_VAL;
  high_ = -HUGE_VAL;
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      const PictureData::Square& square = squares.emplace_back(Joined(column, row, k));
      if (square.area > 0 && square.shaded * 2 >= square.area) {
        low_ = std::min(low_, square.sum / square.shaded);
        high_ = std::max(high_, square.sum / square.shaded);
      }
    }
  }
  // With six decimals, shortened as a number written long is: up to 1e308, 316 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", low_);
  low_text_ = ShownNumber(text);
  std::snprintf(text, sizeof text, "%.6f", high_);
  high_text_ = ShownNumber(text);
  return squares;
}

void SvgDrawing::Grid() {
  // The fine squares joined k by k into squares no smaller than the largest tile and no more
  // than kGrid a side; each in the colour of what covers most of it: the shade of the average
  // multiplier when shaded tiles cover half of it or more, else the colour of the file that
  // covers most.
  const int64_t k = GridSquareCells() / d_.cell;
  // Counts are rounded up, so a partial square at the far edges is kept.
  const int64_t columns = (d_.columns + k - 1) / k, rows = (d_.rows + k - 1) / k;
  const double side = static_cast<double>(d_.cell * k) * scale_;
  svg_ += "<g id=\"grid\"><title>tiles averaged on squares of " +
          Count(static_cast<uint64_t>(d_.cell * k), "cell") + " a side</title>\n";
  const std::vector<PictureData::Square> squares = GridSquares(k, columns, rows);
  std::vector<std::string> colours(static_cast<size_t>(columns));
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      colours[static_cast<size_t>(column)] =
          Fill(squares[static_cast<size_t>(row * columns + column)]);
    }
    // Row 0 is at the bottom. The top row is cut at oy_ when the breadth is not a whole number of
    // squares, and its height shrinks to match.
    const double top = std::max(oy_, oy_ + sy_ - static_cast<double>(row + 1) * side);
    GridRow(colours, side, top, oy_ + sy_ - static_cast<double>(row) * side - top);
  }
  svg_ += "</g>\n";
}

void SvgDrawing::GridRow(const std::vector<std::string>& colours, double side, double top,
                         double height) {
  // Runs of one colour along the row are drawn as one, each a little larger than its squares,
  // so that no seam of the background shows between neighbours drawn with smoothed edges.
  const size_t columns = colours.size();
  for (size_t column = 0; column < columns;) {
    const std::string& colour = colours[column];
    size_t end = column + 1;
    // Runs of empty strings are found too, then skipped below.
    while (end < columns && colours[end] == colour) {
      ++end;
    }
    if (!colour.empty()) {
      const double left = ox_ + static_cast<double>(column) * side;
      // The run's right end is clamped to the picture's right edge for the last, partial square.
      const double right = std::min(ox_ + sx_, ox_ + static_cast<double>(end) * side);
      // The overlap reaches up and to the right; the row above is drawn later and covers the part
      // that reaches into it.
      Rect(left, top - Layout::kOverlap, right - left + Layout::kOverlap, height + Layout::kOverlap,
           "fill=\"" + colour + "\"/>\n");
    }
    column = end;
  }
}

bool SvgDrawing::Whole(int ring, int place, const PictureData::Band& band) const {
  constexpr int64_t kRing = terrain::kRingTileCells;
  // Places 0 and 1 are the south and north bands along the width; 2 and 3 are the west and east
  // bands along the breadth.
  const int64_t side = place < 2 ? d_.width : d_.breadth;
  // A side band runs between its ring's corner squares: ring 0 leaves out one ring tile at each
  // end, ring 1 two. Corners are one ring tile long.
  const int64_t length = place < 4 ? side - 2 * (ring + 1) * kRing : kRing;
  // A band is drawn only when one unmixed file covers its whole length.
  return band.tiles > 0 && !band.mixed && length > 0 && band.length == length;
}

void SvgDrawing::Bands() {
  // The rings of terraindesc's layout, which the grid's squares are too large to show: a band
  // along each side and a square at each corner, to scale or, when thinner, kThinnestBand.
  const double t = std::max(ring_pixels_, Layout::kThinnestBand);
  svg_ += "<g id=\"rings\">\n";
  for (int ring = 0; ring < 2; ++ring) {
    // The inner ring sits one band thickness inside the border ring.
    const double inset = ring * t;
    const double left = ox_ + inset, right = ox_ + sx_ - inset - t;
    const double top = oy_ + inset, bottom = oy_ + sy_ - inset - t;
    // S, N, W, E, then the corners SW, SE, NW, NE, as x, y, width, height.
    const double places[8][4] = {{left + t, bottom, right - left - t, t},
                                 {left + t, top, right - left - t, t},
                                 {left, top + t, t, bottom - top - t},
                                 {right, top + t, t, bottom - top - t},
                                 {left, bottom, t, t},
                                 {right, bottom, t, t},
                                 {left, top, t, t},
                                 {right, top, t, t}};
    for (int place = 0; place < 8; ++place) {
      const PictureData::Band& band = d_.bands[ring][place];
      if (!Whole(ring, place, band)) {
        continue;
      }
      // At this scale the bands' ForceEdges are named in their titles, not drawn.
      drawn_.bands = true;
      Rect(places[place][0], places[place][1], places[place][2], places[place][3],
           "fill=\"" + Paint(band.file) + "\">");
      svg_ += std::string("<title>") + (ring == 0 ? "border ring, " : "inner ring, ") +
              kPlaces[place] + ": " + Name(band.file) + ", " + std::to_string(band.tiles) +
              (band.tiles == 1 ? " tile" : " tiles") + " of " +
              std::to_string(terrain::kRingTileCells) + " cells" +
              (band.force_edges != 0
                   ? ", ForceEdges " + std::string(terrain::EdgeLetters(band.force_edges))
                   : "") +
              "</title></rect>\n";
    }
  }
  svg_ += "</g>\n";
}

double SvgDrawing::CentreRadius() const {
  // 30% of the centre tile's width in pixels, kept between 4 and 9.
  return std::clamp(static_cast<double>(d_.centre->width) * scale_ * 0.3, 4.0, 9.0);
}

void SvgDrawing::Centre() {
  if (!d_.centre) {
    return;
  }
  const PictureData::Tile& c = *d_.centre;
  svg_ += "<g id=\"centre\"><circle cx=\"" + Coordinate(X(c.x + c.width / 2)) + "\" cy=\"" +
          Coordinate(Y(c.y + c.breadth / 2)) + "\" r=\"" + Coordinate(CentreRadius()) +
          "\" fill=\"none\" stroke=\"#111\" stroke-width=\"" + Coordinate(kCentreStroke) +
          "\"><title>centre tile, [ElevationFile_" + std::to_string(c.number) + "] line " +
          std::to_string(c.line) + ", multiplier " + c.multiplier_text + "</title></circle></g>\n";
}

const PictureData::Map& SvgDrawing::MapOf(size_t index) const {
  // Any index past the kept maps refers to other_maps.
  return index < d_.maps.size() ? d_.maps[index] : d_.other_maps;
}

bool SvgDrawing::EachDrawn(const PictureData::Map& map) const {
  // Placements are drawn one by one only when nothing forced outlining, every placement is kept,
  // and the map either has few placements or each covers at least kSeparatePixels.
  return !outlined_ && map.kept == map.placements &&
         (map.placements <= Picture::kFewPlacements ||
          static_cast<double>(map.coverage) * scale_ >= Picture::kSeparatePixels);
}

SvgDrawing::Box SvgDrawing::Seen(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  // At least kLeastMark a side, about its middle.
  Box box{X(x0), Y(y1), X(x1), Y(y0)};
  for (auto [low, high] : {std::pair{&box.left, &box.right}, std::pair{&box.top, &box.bottom}}) {
    // Each axis grows equally at both ends to reach kLeastMark: a span d short of it grows by
    // (kLeastMark - d)/2 at each end.
    const double grow = std::max(0.0, Layout::kLeastMark - (*high - *low)) / 2;
    *low -= grow;
    *high += grow;
  }
  if (!d_.centre) {
    return box;
  }
  // A box small enough for the centre tile's ring to hide, and under it, is drawn around it.
  const PictureData::Tile& c = *d_.centre;
  // The ring's outer reach: its radius, half its stroke, and 2 pixels more.
  const double reach = CentreRadius() + kCentreStroke / 2 + 2;
  const double cx = X(c.x + c.width / 2), cy = Y(c.y + c.breadth / 2);
  const Box ring{cx - reach, cy - reach, cx + reach, cy + reach};
  const bool under = box.left < ring.right && ring.left < box.right && box.top < ring.bottom &&
                     ring.top < box.bottom;
  const bool small = box.right - box.left < 2 * reach || box.bottom - box.top < 2 * reach;
  if (under && small) {
    box = {std::min(box.left, ring.left), std::min(box.top, ring.top),
           std::max(box.right, ring.right), std::max(box.bottom, ring.bottom)};
  }
  return box;
}

void SvgDrawing::Placements() {
  // Each map's placements one by one where they may be, else outlined together; all of them
  // outlined when drawing each would take the SVG past its size.
  const size_t start = svg_.size();
  DrawPlacements();
  if (svg_.size() > Picture::kMostBytes) {
    svg_.resize(start);
    outlined_ = true;
    DrawPlacements();
  }
}

void SvgDrawing::DrawPlacements() {
  // Where each map's label goes: its first mark or its outline. The other maps, which have no
  // number of their own, are labelled "more maps".
  std::vector<std::optional<Box>> first(d_.maps.size() + 1);
  std::vector<bool> labelled(d_.maps.size() + 1, false);
  svg_ += "<g id=\"placements\">\n";
  for (const PictureData::Placement& placement : d_.placements) {
    const PictureData::Map& map = MapOf(placement.map_index);
    if (!EachDrawn(map)) {
      continue;
    }
    const int64_t reach = std::max<int64_t>(map.coverage, 1);
    const Box box = Seen(placement.x, placement.y, placement.x + reach, placement.y + reach);
    Rect(box.left, box.top, box.right - box.left, box.bottom - box.top, "class=\"p\">");
    svg_ += "<title>[TexturePlacement_" + std::to_string(placement.number) + "] line " +
            std::to_string(placement.line) + ": texture map " + std::to_string(placement.map) +
            " at " + std::to_string(placement.x) + "," + std::to_string(placement.y) +
            "</title></rect>\n";
    const size_t index = std::min(placement.map_index, d_.maps.size());
    // Keeps the first mark's box as the map's label anchor.
    first[index] = first[index].value_or(box);
    // A map counts as labelled once any one of its marks holds its label inside.
    labelled[index] = LabelInside(box, "map " + std::to_string(placement.map)) || labelled[index];
  }
  for (size_t index = 0; index <= d_.maps.size(); ++index) {
    const PictureData::Map& map = MapOf(index);
    // Each map not drawn one by one gets one outline, which becomes its anchor.
    if (map.placements > 0 && !EachDrawn(map)) {
      const bool kept = index < d_.maps.size();
      first[index] = Outline(map, kept);
      labelled[index] =
          labelled[index] || LabelInside(*first[index], kept ? "map " + std::to_string(map.number)
                                                             : std::string("more maps"));
    }
  }
  svg_ += "<g id=\"map-labels\">\n";
  std::vector<Box> taken;
  for (size_t index = 0; index <= d_.maps.size(); ++index) {
    if (first[index] && !labelled[index]) {
      // Labels beside a mark give only the map number or "more maps". taken keeps these from
      // overlapping each other, though not the labels placed inside boxes.
      LabelBeside(*first[index],
                  index < d_.maps.size() ? std::to_string(d_.maps[index].number) : "more maps",
                  &taken);
    }
  }
  svg_ += "</g>\n</g>\n";
}

SvgDrawing::Box SvgDrawing::Outline(const PictureData::Map& map, bool kept) {
  const Box box = Seen(map.low_x, map.low_y, map.high_x, map.high_y);
  Rect(box.left, box.top, box.right - box.left, box.bottom - box.top, "class=\"p\">");
  svg_ += "<title>" +
          (kept ? "texture map " + std::to_string(map.number) + " (" + map.drawn + ")"
                : "the other " + std::to_string(d_.more_maps) + " texture maps") +
          ": " + std::to_string(map.placements) + " placements, outlined together</title></rect>\n";
  return box;
}

double SvgDrawing::LabelWidth(const std::string& text) {
  // Estimated at 7.5 pixels per byte, plus 4 of padding.
  return static_cast<double>(text.size()) * 7.5 + 4;
}

bool SvgDrawing::LabelInside(const Box& box, const std::string& text) {
  // The box needs the label's width plus 6 and at least kLabelRoom each way; otherwise the caller
  // places the label beside it.
  if (box.right - box.left < std::max(Layout::kLabelRoom, LabelWidth(text) + 6) ||
      box.bottom - box.top < Layout::kLabelRoom) {
    return false;
  }
  Rect(box.left + 3, box.top + 3, LabelWidth(text), kLabelHeight,
       "fill=\"#fff\" fill-opacity=\"0.85\"/>");
  Text(box.left + 5, box.top + 14, text, "class=\"m\"");
  return true;
}

void SvgDrawing::LabelBeside(const Box& box, const std::string& text, std::vector<Box>* taken) {
  // On a pale ground beside the box: to its right or left, above or below it, then further
  // down on either side, the first place inside the terrain that no other label takes, else the
  // first free one.
  const double width = LabelWidth(text), height = kLabelHeight;
  std::vector<Box> places{{box.left, box.top - 2 - height, box.left + width, box.top - 2},
                          {box.left, box.bottom + 2, box.left + width, box.bottom + 2 + height}};
  // Candidates end up as right and left at the box's top, then above, then below, then right and
  // left stepping one label height plus 1 further down for up to 15 steps: 34 places in all.
  for (int step = 15; step >= 0; --step) {
    const double top = box.top + step * (height + 1);
    places.insert(places.begin() + (step == 0 ? 0 : 2),
                  {{box.right + 2, top, box.right + 2 + width, top + height},
                   {box.left - 2 - width, top, box.left - 2, top + height}});
  }
  const auto free = [&](const Box& place) {
    return std::none_of(taken->begin(), taken->end(), [&](const Box& other) {
      return place.left < other.right && other.left < place.right && place.top < other.bottom &&
             other.top < place.bottom;
    });
  };
  const auto inside = [&](const Box& place) {
    return place.left >= ox_ && place.right <= ox_ + sx_ && place.top >= oy_ &&
           place.bottom <= oy_ + sy_;
  };
  auto chosen = std::find_if(places.begin(), places.end(),
                             [&](const Box& place) { return free(place) && inside(place); });
  if (chosen == places.end()) {
    chosen = std::find_if(places.begin(), places.end(), free);
  }
  // With no free place, the first candidate, right of the box at its top, is used even though it
  // is taken.
  const Box& at = chosen == places.end() ? places.front() : *chosen;
  taken->push_back(at);
  Rect(at.left, at.top, width, height, "fill=\"#fff\" fill-opacity=\"0.85\"/>");
  Text(at.left + 2, at.top + 11, text, "class=\"m\"");
}

void SvgDrawing::Scale() {
  // Ticks in cells along the south and west edges, and a north mark.
  svg_ += "<g id=\"scale\" stroke=\"#333\">\n";
  const double base = oy_ + sy_ + 4;
  svg_ += "<path d=\"M" + Coordinate(ox_) + " " + Coordinate(base) + "H" + Coordinate(ox_ + sx_) +
          "M" + Coordinate(ox_ - 4) + " " + Coordinate(oy_) + "V" + Coordinate(oy_ + sy_) +
          "\"/>\n";
  // Both axes use the step TickStep gives for the longer side.
  const int64_t step = TickStep(longer_);
  for (int64_t at = 0; at <= d_.width; at += step) {
    svg_ += "<path d=\"M" + Coordinate(X(at)) + " " + Coordinate(base) + "v5\"/>";
    Text(X(at), base + 19, std::to_string(at), "stroke=\"none\" text-anchor=\"middle\"");
  }
  for (int64_t at = 0; at <= d_.breadth; at += step) {
    svg_ += "<path d=\"M" + Coordinate(ox_ - 9) + " " + Coordinate(Y(at)) + "h5\"/>";
    Text(ox_ - 12, Y(at) + 4, std::to_string(at), "stroke=\"none\" text-anchor=\"end\"");
  }
  Text(ox_ + sx_, base + 33, "cells", "stroke=\"none\" text-anchor=\"end\"");
  // The north mark sits halfway into the gap between the picture and the legend.
  const double nx = ox_ + sx_ + Layout::kLegendGap / 2;
  svg_ +=
      "<path d=\"M" + Coordinate(nx) + " " + Coordinate(oy_ + 6) + "l-6 14h12z\" fill=\"#333\"/>";
  Text(nx, oy_ + 36, "N", "stroke=\"none\" text-anchor=\"middle\" font-weight=\"bold\"");
  svg_ += "</g>\n";
}

}  // namespace svg

std::string Picture::Svg(std::string_view source) const {
  // Each call builds a new drawing, since Draw can run only once per SvgDrawing.
  return svg::SvgDrawing(data_, source).Draw();
}

}  // namespace terrainmap
