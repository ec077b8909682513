// The picture: what is collected while a description is read, and the SVG drawn from it.
#include "terrainmap/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terrainmap {
namespace {

constexpr double kMargin = 24;
constexpr double kCaptionHeight = 48;
constexpr double kLeftAxis = 64;    // room for the y scale's labels
constexpr double kBottomAxis = 40;  // room for the x scale's labels
constexpr double kLegendGap = 48;
constexpr double kLegendRow = 22;
constexpr double kCharWidth = 7.4;  // of 13-pixel sans-serif text, about, for sizing the legend
constexpr double kBandPixels = 5;   // a ring drawn as a band, when its tiles are too small
constexpr size_t kShownName = 60;   // names are cut to this many bytes in the picture
constexpr int kShades = 32;         // the grid's averaged multipliers, in this many shades

// Distinct fills for the files; later files take them again.
constexpr const char* kPalette[] = {"#8fb996", "#e9c46a", "#f4a261", "#a8dadc", "#cdb4db",
                                    "#b5838d", "#90be6d", "#ffafcc", "#bde0fe", "#d4a373"};
constexpr const char* kOtherFiles = "#cccccc";

// A coordinate of the drawing with one decimal, and none when it is 0: "12.5", "800", "-3.2".
std::string Number(double value) {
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

// Text of the description for XML: markup escaped, control bytes as \xHH, bytes above 0x7E
// kept (the SVG is ISO-8859-1, in which every byte is a character), cut after max bytes.
std::string Xml(std::string_view text, size_t max = kShownName) {
  std::string xml;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == max) {
      xml += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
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
        if (c < 0x20 || c == 0x7F) {
          AppendEscaped(&xml, c);
        } else {
          xml += static_cast<char>(c);
        }
    }
  }
  return xml;
}

std::string Edges(unsigned edges) {
  std::string letters;
  for (const auto& [bit, letter] : {std::pair{kNorth, 'N'}, std::pair{kSouth, 'S'},
                                    std::pair{kEast, 'E'}, std::pair{kWest, 'W'}}) {
    if ((edges & bit) != 0) {
      letters += letter;
    }
  }
  return letters;
}

// The shade of a multiplier t of the way from the lowest (0) to the highest (1): dark slate to
// light sand.
std::string Shade(double t) {
  t = std::clamp(t, 0.0, 1.0);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string colour = "#";
  for (const auto& [dark, light] :
       {std::pair{0x2f, 0xf4}, std::pair{0x4b, 0xe9}, std::pair{0x6e, 0xc9}}) {
    const long channel = std::lround(dark + t * (light - dark));
    colour += kHex[channel >> 4];
    colour += kHex[channel & 0xF];
  }
  return colour;
}

// A round step for scale ticks: 1, 2 or 5 times a power of ten, giving at most six ticks.
int64_t TickStep(int64_t side) {
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      if (side / (power * factor) <= 6) {
        return power * factor;
      }
    }
  }
}

// The texture map numbered number among maps, or nullptr; as const as maps.
template <typename Maps>
auto* Numbered(Maps& maps, int64_t number) {
  decltype(&maps.front()) found = nullptr;
  for (auto& map : maps) {
    if (map.number == number && found == nullptr) {
      found = &map;
    }
  }
  return found;
}

const char* const kSides[] = {"south",
                              "north",
                              "west",
                              "east",
                              "south-west corner",
                              "south-east corner",
                              "north-west corner",
                              "north-east corner"};

}  // namespace

uint32_t Picture::FileOf(std::string_view name) {
  if (last_file_ < files_.size() && files_[last_file_].name == name) {
    return last_file_;
  }
  for (uint32_t i = 0; i < files_.size(); ++i) {
    if (files_[i].name == name) {
      return last_file_ = i;
    }
  }
  if (files_.size() < kMaxNames) {
    files_.push_back({std::string(name), 0});
    return last_file_ = static_cast<uint32_t>(files_.size() - 1);
  }
  return static_cast<uint32_t>(kMaxNames);  // "other files"
}

void Picture::Header(const HeaderInfo& header) {
  terrain_type_ = header.terrain_type;
  width_ = header.width;
  breadth_ = header.breadth;
  // The interior tile on the centre block, (blocks − 1) / 2 each way, keeps its multiplier.
  centre_block_ = width_ % 256 == 0 ? (width_ / 256 - 1) / 2 * 256 : -1;
  grid_scale_ = kGrid / static_cast<double>(std::max(width_, breadth_));
  grid_.assign(static_cast<size_t>(kGrid) * kGrid, Cell{});
}

void Picture::Map(const MapInfo& map) {
  if (maps_.size() < kMaxNames) {
    maps_.push_back({map.number, std::string(map.name), map.coverage});
  }
}

void Picture::Placement(const PlacementInfo& placement) {
  ++placements_total_;
  if (MapSummary* map = Numbered(maps_, placement.map)) {
    const int64_t reach = std::max<int64_t>(map->coverage, 1);
    if (map->placements++ == 0) {
      map->low_x = placement.x;
      map->low_y = placement.y;
      map->high_x = placement.x + reach;
      map->high_y = placement.y + reach;
    }
    map->low_x = std::min(map->low_x, placement.x);
    map->low_y = std::min(map->low_y, placement.y);
    map->high_x = std::max(map->high_x, placement.x + reach);
    map->high_y = std::max(map->high_y, placement.y + reach);
  }
  if (placements_.size() < kMaxDrawn) {
    placements_.push_back({placement.line, placement.number, placement.map,
                           static_cast<int32_t>(placement.x), static_cast<int32_t>(placement.y)});
  } else {
    too_many_placements_ = true;
  }
}

bool Picture::IsCentre(const TileInfo& tile) const {
  return tile.force_edges == kAllEdges && tile.x == centre_block_ && tile.y == centre_block_;
}

void Picture::Tile(const TileInfo& tile) {
  if (grid_.empty()) {
    return;  // no header: nothing to place it in
  }
  const uint32_t file = FileOf(tile.name);
  if (file < files_.size()) {
    ++files_[file].tiles;
  }
  least_tile_ = std::min({least_tile_, tile.width, tile.breadth});
  const auto drawn = [&] {
    return DrawnTile{tile.line,
                     tile.number,
                     static_cast<int32_t>(tile.x),
                     static_cast<int32_t>(tile.y),
                     static_cast<int32_t>(tile.width),
                     static_cast<int32_t>(tile.breadth),
                     file,
                     tile.multiplier_value,
                     std::string(tile.multiplier),
                     tile.force_edges};
  };
  const bool centre = IsCentre(tile);
  if (centre) {
    has_centre_ = true;
    centre_ = drawn();
  }
  if (tiles_.size() < kMaxDrawn) {
    tiles_.push_back(drawn());
  } else {
    too_many_tiles_ = true;
  }

  if (tile.force_edges == kAllEdges && !centre) {
    // A random multiplier of the interior: into the shading's range and the grid.
    const double m = tile.multiplier_value;
    low_ = std::min(low_, m);
    high_ = std::max(high_, m);
    ++random_tiles_;
    const auto cell = [&](int64_t at, int64_t size) {
      const double middle = static_cast<double>(at) + static_cast<double>(size) / 2;
      return std::clamp(static_cast<int>(middle * grid_scale_), 0, kGrid - 1);
    };
    Cell& c = grid_[static_cast<size_t>(cell(tile.y, tile.breadth)) * kGrid +
                    static_cast<size_t>(cell(tile.x, tile.width))];
    c.sum += m;
    ++c.count;
    return;
  }
  // A tile of the rings: its band is its distance from the edge, its place the sides it is
  // nearest to.
  const int64_t west = tile.x, east = width_ - tile.x - tile.width;
  const int64_t south = tile.y, north = breadth_ - tile.y - tile.breadth;
  const int64_t distance = std::min({west, east, south, north});
  if (distance >= 256 || tile.force_edges == kAllEdges) {
    return;
  }
  const bool ns = south == distance || north == distance;
  const bool we = west == distance || east == distance;
  int place = 0;
  if (ns && we) {
    place = (south == distance ? 4 : 6) + (east == distance ? 1 : 0);
  } else {
    place = south == distance ? 0 : north == distance ? 1 : west == distance ? 2 : 3;
  }
  Band& band = bands_[distance < 128 ? 0 : 1][place];
  if (band.tiles++ == 0) {
    band.file = file;
    band.size = tile.width;
  }
  band.force_edges |= tile.force_edges;
}

std::string Picture::Svg(std::string_view source) const {
  const int64_t longer = std::max<int64_t>(std::max(width_, breadth_), 1);
  const double scale = kSquare / static_cast<double>(longer);
  const double ox = kMargin + kLeftAxis, oy = kMargin + kCaptionHeight;
  const double sx = static_cast<double>(width_) * scale, sy = static_cast<double>(breadth_) * scale;
  const auto X = [&](int64_t x) { return ox + static_cast<double>(x) * scale; };
  const auto Y = [&](int64_t y) { return oy + static_cast<double>(breadth_ - y) * scale; };
  const double tile_pixels =
      static_cast<double>(std::clamp<int64_t>(least_tile_, 1, longer)) * scale;
  const bool one_by_one = !too_many_tiles_ && tile_pixels >= kLeastTilePixels;
  const bool placements_one_by_one = one_by_one && !too_many_placements_;
  const auto colour = [&](uint32_t file) {
    return file < files_.size() ? kPalette[file % std::size(kPalette)] : kOtherFiles;
  };
  const auto shade = [&](double m) {
    return Shade(high_ > low_ ? (m - low_) / (high_ - low_) : 1);
  };

  // The legend's lines, to size it before drawing.
  std::vector<std::string> legend_names;
  for (const File& file : files_) {
    legend_names.push_back(Xml(file.name) + ": " + std::to_string(file.tiles) +
                           (file.tiles == 1 ? " tile" : " tiles"));
  }
  size_t longest = 32;
  for (const std::string& line : legend_names) {
    longest = std::max(longest, line.size() + 4);
  }
  const double legend_width = std::max(280.0, static_cast<double>(longest) * kCharWidth);
  const double lx = ox + sx + kLegendGap;
  const double legend_height = kLegendRow * static_cast<double>(legend_names.size() + 12);
  const double width = lx + legend_width + kMargin;
  const double height = std::max(oy + sy + kBottomAxis + kMargin, oy + legend_height);

  std::string svg = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(width) + " " +
         Number(height) + "\" width=\"" + Number(width) + "\" height=\"" + Number(height) + "\">\n";
  const std::string blocks =
      width_ % 256 == 0 && breadth_ % 256 == 0
          ? std::to_string(width_ / 256) + " by " + std::to_string(breadth_ / 256) + " blocks, "
          : "";
  const std::string size_text =
      blocks + std::to_string(width_) + " by " + std::to_string(breadth_) + " cells";
  svg += "<title>" + Xml(source, 200) + ": " + Xml(terrain_type_) + " terrain, " + size_text +
         "</title>\n";
  const double tile_stroke = std::clamp(tile_pixels / 12, 0.15, 0.6);
  const double edge_stroke = std::clamp(tile_pixels / 5, 0.8, 3.0);
  svg += "<style>text{font-family:sans-serif;font-size:13px}.t{stroke:#333;stroke-width:" +
         Number(tile_stroke) + "}.f{stroke:#b00020;stroke-width:" + Number(edge_stroke) +
         "}.e{stroke:#b00020;stroke-width:" + Number(edge_stroke) +
         ";stroke-linecap:square}.p{fill:none;stroke:#1d4ed8;stroke-opacity:0.5;"
         "stroke-dasharray:6 4}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  // Caption: the source, the terrain type, its size and the texture maps.
  std::string maps_text;
  for (const MapSummary& map : maps_) {
    maps_text += (maps_text.empty() ? "" : ", ") + std::to_string(map.number) + " " + Xml(map.name);
  }
  svg += "<g id=\"caption\"><text x=\"" + Number(kMargin) + "\" y=\"" + Number(kMargin + 4) +
         "\" font-weight=\"bold\">" + Xml(source, 200) + "</text><text x=\"" + Number(kMargin) +
         "\" y=\"" + Number(kMargin + 24) + "\">TerrainType " + Xml(terrain_type_) + "; " +
         size_text + "; texture maps: " + (maps_text.empty() ? "none" : maps_text) +
         "</text></g>\n";

  if (one_by_one) {
    svg += "<g id=\"tiles\">\n";
    for (const DrawnTile& t : tiles_) {
      const bool random = t.force_edges == kAllEdges && !(has_centre_ && t.line == centre_.line);
      svg += "<rect class=\"t" + std::string(t.force_edges == kAllEdges ? " f" : "") + "\" x=\"" +
             Number(X(t.x)) + "\" y=\"" + Number(Y(t.y + t.breadth)) + "\" width=\"" +
             Number(t.width * scale) + "\" height=\"" + Number(t.breadth * scale) + "\" fill=\"" +
             (random ? shade(t.multiplier) : std::string(colour(t.file))) +
             "\"><title>[ElevationFile_" + std::to_string(t.number) + "] line " +
             std::to_string(t.line) + ": " +
             (t.file < files_.size() ? Xml(files_[t.file].name) : std::string("?")) + ", " +
             std::to_string(t.width) + " by " + std::to_string(t.breadth) + " cells at " +
             std::to_string(t.x) + "," + std::to_string(t.y) + ", multiplier " +
             Xml(t.multiplier_text) +
             (t.force_edges != 0 ? ", ForceEdges " + Edges(t.force_edges) : "") +
             "</title></rect>\n";
    }
    svg += "</g>\n<g id=\"edges\">\n";
    for (const DrawnTile& t : tiles_) {
      if (t.force_edges == 0 || t.force_edges == kAllEdges) {
        continue;  // all four are drawn as the tile's outline
      }
      const double left = X(t.x), right = X(t.x + t.width);
      const double top = Y(t.y + t.breadth), bottom = Y(t.y);
      const auto line = [&](double x1, double y1, double x2, double y2) {
        svg += "<line class=\"e\" x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
               Number(x2) + "\" y2=\"" + Number(y2) + "\"/>\n";
      };
      if ((t.force_edges & kNorth) != 0)
        line(left, top, right, top);
      if ((t.force_edges & kSouth) != 0)
        line(left, bottom, right, bottom);
      if ((t.force_edges & kEast) != 0)
        line(right, top, right, bottom);
      if ((t.force_edges & kWest) != 0)
        line(left, top, left, bottom);
    }
    svg += "</g>\n";
  } else {
    // Too many tiles to draw each: the interior's multipliers averaged onto the grid, runs of
    // equal shade along each row drawn as one, then the rings as bands along the edges.
    const double cell = kSquare / kGrid;
    svg += "<g id=\"interior\"><title>interior: " + std::to_string(random_tiles_) +
           " tiles with random multipliers, averaged over squares of " +
           std::to_string((longer + kGrid - 1) / kGrid) + " cells a side</title>\n";
    for (int row = 0; row < kGrid; ++row) {
      for (int column = 0; column < kGrid;) {
        const Cell& c = grid_[static_cast<size_t>(row) * kGrid + static_cast<size_t>(column)];
        if (c.count == 0) {
          ++column;
          continue;
        }
        const auto level = [&](const Cell& k) {
          const double m = k.sum / k.count;
          return high_ > low_ ? static_cast<int>((m - low_) / (high_ - low_) * (kShades - 1) + 0.5)
                              : kShades - 1;
        };
        const int shade_level = level(c);
        int end = column + 1;
        while (end < kGrid) {
          const Cell& next = grid_[static_cast<size_t>(row) * kGrid + static_cast<size_t>(end)];
          if (next.count == 0 || level(next) != shade_level) {
            break;
          }
          ++end;
        }
        const double top = oy + sy - (row + 1) * cell;
        svg += "<rect x=\"" + Number(ox + column * cell) + "\" y=\"" + Number(std::max(top, oy)) +
               "\" width=\"" + Number((end - column) * cell) + "\" height=\"" +
               Number(std::min(cell, oy + sy - std::max(top, oy))) + "\" fill=\"" +
               Shade(static_cast<double>(shade_level) / (kShades - 1)) + "\"/>\n";
        column = end;
      }
    }
    svg += "</g>\n<g id=\"rings\">\n";
    for (int ring = 0; ring < 2; ++ring) {
      const double inset = ring * kBandPixels, t = kBandPixels;
      const double left = ox + inset, right = ox + sx - inset - t;
      const double top = oy + inset, bottom = oy + sy - inset - t;
      // S, N, W, E, then the corners SW, SE, NW, NE, as rectangles x, y, width, height.
      const double places[8][4] = {{left + t, bottom, right - left - t, t},
                                   {left + t, top, right - left - t, t},
                                   {left, top + t, t, bottom - top - t},
                                   {right, top + t, t, bottom - top - t},
                                   {left, bottom, t, t},
                                   {right, bottom, t, t},
                                   {left, top, t, t},
                                   {right, top, t, t}};
      for (int place = 0; place < 8; ++place) {
        const Band& band = bands_[ring][place];
        if (band.tiles == 0) {
          continue;
        }
        const std::string name =
            band.file < files_.size() ? Xml(files_[band.file].name) : std::string("other files");
        const bool forced = band.force_edges != 0;
        svg += "<rect x=\"" + Number(places[place][0]) + "\" y=\"" + Number(places[place][1]) +
               "\" width=\"" + Number(places[place][2]) + "\" height=\"" +
               Number(places[place][3]) + "\" fill=\"" + colour(band.file) + "\"" +
               (forced ? " stroke=\"#b00020\" stroke-width=\"0.8\"" : "") + "><title>" +
               (ring == 0 ? "border ring, " : "inner ring, ") + kSides[place] + ": " + name + ", " +
               std::to_string(band.tiles) + (band.tiles == 1 ? " tile" : " tiles") + " of " +
               std::to_string(band.size) + " cells" +
               (forced ? ", ForceEdges " + Edges(band.force_edges) : "") + "</title></rect>\n";
      }
    }
    svg += "</g>\n";
  }

  svg += "<g id=\"placements\">\n";
  if (placements_one_by_one) {
    for (const DrawnPlacement& p : placements_) {
      const MapSummary* map = Numbered(maps_, p.map);
      const int64_t reach = map != nullptr ? std::max<int64_t>(map->coverage, 1) : 256;
      const double size = static_cast<double>(reach) * scale;
      svg += "<rect class=\"p\" x=\"" + Number(X(p.x)) + "\" y=\"" + Number(Y(p.y + reach)) +
             "\" width=\"" + Number(size) + "\" height=\"" + Number(size) +
             "\"><title>[TexturePlacement_" + std::to_string(p.number) + "] line " +
             std::to_string(p.line) + ": texture map " + std::to_string(p.map) +
             (map != nullptr ? " (" + Xml(map->name) + ")" : std::string()) + " at " +
             std::to_string(p.x) + "," + std::to_string(p.y) + "</title></rect>\n";
      if (size >= 48) {  // room for the label
        svg += "<text x=\"" + Number(X(p.x) + 4) + "\" y=\"" + Number(Y(p.y + reach) + 15) +
               "\" fill=\"#1d4ed8\" fill-opacity=\"0.8\">map " + std::to_string(p.map) +
               "</text>\n";
      }
    }
  } else {
    for (const MapSummary& map : maps_) {
      if (map.placements == 0) {
        continue;
      }
      svg += "<rect class=\"p\" x=\"" + Number(X(map.low_x)) + "\" y=\"" + Number(Y(map.high_y)) +
             "\" width=\"" + Number(static_cast<double>(map.high_x - map.low_x) * scale) +
             "\" height=\"" + Number(static_cast<double>(map.high_y - map.low_y) * scale) +
             "\"><title>texture map " + std::to_string(map.number) + " (" + Xml(map.name) +
             "): " + std::to_string(map.placements) + " placements</title></rect>\n";
    }
  }
  svg += "</g>\n";

  if (has_centre_) {
    const double cx = X(centre_.x + centre_.width / 2), cy = Y(centre_.y + centre_.breadth / 2);
    const double r = std::clamp(centre_.width * scale * 0.35, 4.0, 9.0);
    svg += "<g id=\"centre\"><circle cx=\"" + Number(cx) + "\" cy=\"" + Number(cy) + "\" r=\"" +
           Number(r) +
           "\" fill=\"none\" stroke=\"#111\" stroke-width=\"2.5\"><title>centre "
           "tile, [ElevationFile_" +
           std::to_string(centre_.number) + "] line " + std::to_string(centre_.line) +
           ", multiplier " + Xml(centre_.multiplier_text) + "</title></circle></g>\n";
  }

  // Scale ticks in cells along the south and west edges, and a north mark.
  svg += "<g id=\"scale\" stroke=\"#333\">\n";
  svg += "<line x1=\"" + Number(ox) + "\" y1=\"" + Number(oy + sy + 4) + "\" x2=\"" +
         Number(ox + sx) + "\" y2=\"" + Number(oy + sy + 4) + "\"/>\n";
  svg += "<line x1=\"" + Number(ox - 4) + "\" y1=\"" + Number(oy) + "\" x2=\"" + Number(ox - 4) +
         "\" y2=\"" + Number(oy + sy) + "\"/>\n";
  const int64_t step = TickStep(longer);
  for (int64_t at = 0; at <= width_; at += step) {
    svg += "<line x1=\"" + Number(X(at)) + "\" y1=\"" + Number(oy + sy + 4) + "\" x2=\"" +
           Number(X(at)) + "\" y2=\"" + Number(oy + sy + 9) + "\"/><text stroke=\"none\" x=\"" +
           Number(X(at)) + "\" y=\"" + Number(oy + sy + 23) + "\" text-anchor=\"middle\">" +
           std::to_string(at) + "</text>\n";
  }
  for (int64_t at = 0; at <= breadth_; at += step) {
    svg += "<line x1=\"" + Number(ox - 9) + "\" y1=\"" + Number(Y(at)) + "\" x2=\"" +
           Number(ox - 4) + "\" y2=\"" + Number(Y(at)) + "\"/><text stroke=\"none\" x=\"" +
           Number(ox - 12) + "\" y=\"" + Number(Y(at) + 4) + "\" text-anchor=\"end\">" +
           std::to_string(at) + "</text>\n";
  }
  svg += "<text stroke=\"none\" x=\"" + Number(ox + sx) + "\" y=\"" + Number(oy + sy + 37) +
         "\" text-anchor=\"end\">cells</text>\n";
  const double nx = ox + sx + kLegendGap / 2, ny = oy;
  svg += "<path d=\"M" + Number(nx) + " " + Number(ny + 6) +
         " l-6 14 h12 z\" fill=\"#333\"/>"
         "<text stroke=\"none\" x=\"" +
         Number(nx) + "\" y=\"" + Number(ny + 36) +
         "\" text-anchor=\"middle\" font-weight=\"bold\">N</text>\n</g>\n";

  // The legend: each file's colour and tile count, ForceEdges, the shading, the placements.
  double ly = oy + 4;
  svg += "<g id=\"legend\">\n<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
         "\" font-weight=\"bold\">Elevation files</text>\n";
  for (size_t i = 0; i < files_.size(); ++i) {
    ly += kLegendRow;
    svg += "<rect class=\"t\" x=\"" + Number(lx) + "\" y=\"" + Number(ly - 12) +
           "\" width=\"14\" height=\"14\" fill=\"" + colour(static_cast<uint32_t>(i)) +
           "\"/><text x=\"" + Number(lx + 22) + "\" y=\"" + Number(ly) + "\">" + legend_names[i] +
           "</text>\n";
  }
  ly += kLegendRow;
  svg += "<line class=\"e\" x1=\"" + Number(lx) + "\" y1=\"" + Number(ly - 5) + "\" x2=\"" +
         Number(lx + 14) + "\" y2=\"" + Number(ly - 5) + "\"/><text x=\"" + Number(lx + 22) +
         "\" y=\"" + Number(ly) + "\">ForceEdges</text>\n";
  if (random_tiles_ > 0) {
    ly += kLegendRow;
    svg += "<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
           "\">random multipliers of the interior</text>\n";
    ly += 8;
    constexpr int kSwatches = 8;
    for (int i = 0; i < kSwatches; ++i) {
      const double t = static_cast<double>(i) / (kSwatches - 1);
      svg += "<rect x=\"" + Number(lx + i * 22) + "\" y=\"" + Number(ly) +
             "\" width=\"22\" height=\"14\" fill=\"" + Shade(high_ > low_ ? t : 1.0) + "\"/>";
    }
    ly += kLegendRow + 10;
    svg += "\n<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) + "\">" + Number(low_) + "</text>";
    svg += "<text x=\"" + Number(lx + kSwatches * 22) + "\" y=\"" + Number(ly) +
           "\" text-anchor=\"end\">" + Number(high_) + "</text>\n";
    char range[64];
    std::snprintf(range, sizeof range, "%.6f to %.6f", low_, high_);
    ly += kLegendRow;
    svg += "<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) + "\">" + range + "</text>\n";
  }
  ly += kLegendRow;
  svg += "<rect class=\"p\" x=\"" + Number(lx) + "\" y=\"" + Number(ly - 12) +
         "\" width=\"14\" height=\"14\"/><text x=\"" + Number(lx + 22) + "\" y=\"" + Number(ly) +
         "\">" + std::to_string(placements_total_) + " texture placement" +
         (placements_total_ == 1 ? "" : "s") + "</text>\n";
  if (has_centre_) {
    ly += kLegendRow;
    svg += "<circle cx=\"" + Number(lx + 7) + "\" cy=\"" + Number(ly - 5) +
           "\" r=\"6\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/><text x=\"" +
           Number(lx + 22) + "\" y=\"" + Number(ly) + "\">centre tile, multiplier " +
           Xml(centre_.multiplier_text) + "</text>\n";
  }
  if (!one_by_one) {
    ly += kLegendRow;
    svg += "<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
           "\">tiles too small to draw: rings as bands of " + Number(kBandPixels) + " px,</text>\n";
    ly += kLegendRow;
    svg += "<text x=\"" + Number(lx) + "\" y=\"" + Number(ly) +
           "\">not to scale; interior averaged</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace terrainmap
