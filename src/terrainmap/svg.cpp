/*
 * Builds one SVG string for a whole description, passing over its tiles several times. The first
 * pass gives each elevation file a palette colour and a tile count, and the second finds the
 * multiplier range among interior tiles. Later passes append groups in a fixed order (tiles,
 * shading, edges, placements, centre mark, legend), so each group is painted over the ones before
 * it. Picture holds the single scale that maps the terrain's longer side onto kSquare units, and
 * every group uses it. The legend sits to the right of the terrain.
 */
#include "terrainmap/svg.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace terrainmap {
namespace {

// The scale is kSquare over the longer side: a 1024 by 512 description gets 800/1024 = 0.78125, so
// it is drawn 800 by 400 units.
constexpr double kSquare = 800;  // the terrain's longer side, in picture units
constexpr double kMargin = 20;
constexpr double kLegendWidth = 320;
constexpr double kLegendRow = 22;

// Distinct fills for the first files; later files take them again, lighter.
constexpr const char* kPalette[] = {"#8fb996", "#e9c46a", "#f4a261", "#a8dadc", "#cdb4db",
                                    "#b5838d", "#90be6d", "#ffafcc", "#bde0fe", "#d4a373"};

// Prints with two decimals, then trims trailing zeros and a bare dot; %.2f always gives a dot, so
// integer zeros stay. For example, 12.50 becomes "12.5", 100.00 becomes "100", and -0.001 becomes
// "-0.00", then "-0", then "0".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') {
    number.pop_back();
  }
  return number == "-0" ? "0" : number;
}

// Text for XML content and attributes.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        // Control characters and DEL become '?'. Bytes from 0x80 up pass unchanged and are read as
        // Latin-1 under the encoding declared below.
        escaped += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    }
  }
  return escaped;
}

// True only for exactly four letters that include N, S, E and W, so each appears once in any
// order; "NNSE" or "NSEWN" is not interior.
bool IsInterior(const Tile& tile) {
  const std::string& edges = tile.force_edges;
  return edges.size() == 4 && edges.find('N') != std::string::npos &&
         edges.find('S') != std::string::npos && edges.find('E') != std::string::npos &&
         edges.find('W') != std::string::npos;
}

class Picture {
 public:
  // Keeps a reference to the description, so the description must outlive the Picture.
  explicit Picture(const Description& d)
      : d_(d), scale_(kSquare / static_cast<double>(std::max(d.side_x, d.side_y))) {}

  // Picture coordinates of a terrain point; the picture's y grows downwards, BaseY northwards.
  double X(int64_t x) const { return kMargin + static_cast<double>(x) * scale_; }
  // Flips north upward: with side_y 512 and scale 0.78125, Y(0) = 20 + 400 = 420 (bottom) and
  // Y(512) = 20 (top).
  double Y(int64_t y) const { return kMargin + static_cast<double>(d_.side_y - y) * scale_; }

  // The SVG top-left corner is the area's north edge, hence Y(y + breadth). The tag is left open,
  // so attributes must close it with "/>" or ">…</rect>".
  std::string Rect(int64_t x, int64_t y, int64_t width, int64_t breadth,
                   const std::string& attributes) const {
    return "<rect x=\"" + Number(X(x)) + "\" y=\"" + Number(Y(y + breadth)) + "\" width=\"" +
           Number(static_cast<double>(width) * scale_) + "\" height=\"" +
           Number(static_cast<double>(breadth) * scale_) + "\" " + attributes;
  }

  // Takes coordinates already in picture units, not terrain units.
  std::string Line(double x1, double y1, double x2, double y2) const {
    return "<line class=\"edge\" x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
           Number(x2) + "\" y2=\"" + Number(y2) + "\"/>\n";
  }

  double scale() const { return scale_; }

 private:
  const Description& d_;
  double scale_;
};

}  // namespace

std::string DrawSvg(const Description& d) {
  const Picture picture(d);
  // Margins on both sides of the terrain plus the legend: 1024 cells at 0.78125 give 40 + 800 +
  // 320 = 1160.
  const double width = 2 * kMargin + static_cast<double>(d.side_x) * picture.scale() + kLegendWidth;

  // One colour per file name, in the order the names first appear.
  std::map<std::string, std::pair<std::string, size_t>> files;  // name: colour, tiles
  // Keeps names in order of first appearance, so colours and legend rows follow reading order
  // rather than the map's alphabetical order.
  std::vector<std::string> order;
  for (const Tile& tile : d.tiles) {
    auto [it, added] = files.try_emplace(tile.name, "", 0);
    if (added) {
      const size_t i = order.size();
      // Colours cycle by first-appearance index, so the eleventh file takes the first file's
      // colour.
      it->second.first = kPalette[i % std::size(kPalette)];
      order.push_back(tile.name);
    }
    ++it->second.second;
  }
  double low = 0, high = 0;
  bool any_interior = false;
  for (const Tile& tile : d.tiles) {
    if (IsInterior(tile)) {
      // The first interior tile seeds both bounds; the flag stops the initial zeros from joining
      // the range.
      low = any_interior ? std::min(low, tile.multiplier_value) : tile.multiplier_value;
      high = any_interior ? std::max(high, tile.multiplier_value) : tile.multiplier_value;
      any_interior = true;
    }
  }
  // One row per file plus four for the heading, edge key and shading note. The picture's height is
  // the larger of terrain and legend, so neither is cut off.
  const double legend_height = kLegendRow * static_cast<double>(order.size() + 4);
  const double height =
      std::max(2 * kMargin + static_cast<double>(d.side_y) * picture.scale(), legend_height);

  std::string svg = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(width) + " " +
         Number(height) + "\" width=\"" + Number(width) + "\" height=\"" + Number(height) + "\">\n";
  svg += "<title>Terrain " + Escape(d.terrain_type) + ": " + std::to_string(d.side_x) + " by " +
         std::to_string(d.side_y) + " cells, " + std::to_string(d.tiles.size()) +
         " elevation tiles, " + std::to_string(d.placements.size()) +
         " texture placements</title>\n";
  svg +=
      "<style>.tile{stroke:#333;stroke-width:0.6}.edge{stroke:#b00020;stroke-width:3;"
      "stroke-linecap:square}.placement{fill:none;stroke:#1d4ed8;stroke-opacity:0.45;"
      "stroke-dasharray:6 4}text{font-family:sans-serif;font-size:13px}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  svg += "<g id=\"tiles\">\n";
  for (const Tile& t : d.tiles) {
    // files holds every tile name from the first pass, so operator[] here only looks up and
    // inserts nothing.
    svg += picture.Rect(
        t.x, t.y, t.width, t.breadth,
        "class=\"tile\" fill=\"" + files[t.name].first + "\"><title>[ElevationFile_" +
            std::to_string(t.number) + "] " + Escape(t.name) + " at " + std::to_string(t.x) + "," +
            std::to_string(t.y) + ", multiplier " + Escape(t.multiplier) + "</title></rect>\n");
  }
  svg += "</g>\n<g id=\"shading\">\n";
  for (const Tile& t : d.tiles) {
    // Only when interior multipliers differ; with one shared value nothing is shaded and the
    // division is never reached.
    if (IsInterior(t) && high > low) {
      // The lowest multiplier gets 0.55 and the highest 0: with low 1 and high 3, a tile at 2 gets
      // 0.275.
      const double darkness = 0.55 * (high - t.multiplier_value) / (high - low);
      svg += picture.Rect(
          t.x, t.y, t.width, t.breadth,
          "class=\"shade\" fill=\"#000000\" fill-opacity=\"" + Number(darkness) + "\"/>\n");
    }
  }
  svg += "</g>\n<g id=\"edges\">\n";
  for (const Tile& t : d.tiles) {
    const double left = picture.X(t.x), right = picture.X(t.x + t.width);
    const double top = picture.Y(t.y + t.breadth), bottom = picture.Y(t.y);
    // Each letter draws one side, so a repeated letter draws it again and other characters draw
    // nothing.
    for (const char edge : t.force_edges) {
      if (edge == 'N')
        svg += picture.Line(left, top, right, top);
      if (edge == 'S')
        svg += picture.Line(left, bottom, right, bottom);
      if (edge == 'E')
        svg += picture.Line(right, top, right, bottom);
      if (edge == 'W')
        svg += picture.Line(left, top, left, bottom);
    }
  }
  svg += "</g>\n<g id=\"placements\">\n";
  for (const Placement& p : d.placements) {
    // Each placement is a 256-unit terrain square, labelled 4 units right of and 15 below its
    // north-west corner.
    svg += picture.Rect(p.x, p.y, 256, 256, "class=\"placement\"/>\n");
    svg += "<text x=\"" + Number(picture.X(p.x) + 4) + "\" y=\"" +
           Number(picture.Y(p.y + 256) + 15) + "\" fill=\"#1d4ed8\" fill-opacity=\"0.7\">map " +
           std::to_string(p.map) + "</text>\n";
  }
  svg += "</g>\n";

  // The centre tile: the interior tile on the centre block, (blocks − 1) / 2 each way.
  const int64_t centre = (d.side_x / 256 - 1) / 2 * 256;
  for (const Tile& t : d.tiles) {
    // Only the first interior tile whose corner lies exactly on the centre block is marked; if
    // there is none, nothing is marked.
    if (IsInterior(t) && t.x == centre && t.y == centre) {
      const double cx = picture.X(t.x + t.width / 2), cy = picture.Y(t.y + t.breadth / 2);
      svg += "<g id=\"centre\"><circle cx=\"" + Number(cx) + "\" cy=\"" + Number(cy) +
             "\" r=\"9\" fill=\"none\" stroke=\"#111\" stroke-width=\"2.5\"/><text x=\"" +
             Number(cx + 12) + "\" y=\"" + Number(cy + 5) + "\">centre</text></g>\n";
      break;
    }
  }

  // The legend starts one margin to the right of the terrain's right edge.
  const double lx = 2 * kMargin + static_cast<double>(d.side_x) * picture.scale();
  double ly = kMargin + 14;
  svg += "<g id=\"legend\">\n<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
         "\" font-weight=\"bold\">Elevation files</text>\n";
  for (const std::string& name : order) {
    // Rows advance before they are drawn, and each 14-unit swatch sits 12 units above its text
    // baseline.
    ly += kLegendRow;
    svg += "<rect class=\"tile\" x=\"" + Number(lx) + "\" y=\"" + Number(ly - 12) +
           "\" width=\"14\" height=\"14\" fill=\"" + files[name].first + "\"/><text x=\"" +
           Number(lx + 22) + "\" y=\"" + Number(ly) + "\">" + Escape(name) + ": " +
           std::to_string(files[name].second) + (files[name].second == 1 ? " tile" : " tiles") +
           "</text>\n";
  }
  ly += kLegendRow;
  svg += "<line class=\"edge\" x1=\"" + Number(lx) + "\" y1=\"" + Number(ly - 5) + "\" x2=\"" +
         Number(lx + 14) + "\" y2=\"" + Number(ly - 5) + "\"/><text x=\"" + Number(lx + 22) +
         "\" y=\"" + Number(ly) + "\">ForceEdges</text>\n";
  // Only when an interior tile exists; low is labelled dark because the lowest multiplier is
  // shaded darkest.
  if (any_interior) {
    ly += kLegendRow;
    svg += "<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
           "\">interior shaded by multiplier, " + Number(low) + " (dark) to " + Number(high) +
           "</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace terrainmap
