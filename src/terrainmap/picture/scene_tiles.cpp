// The scene's layers of tiles: each tile with its ForceEdges while they are few and large enough,
// else the tiles averaged onto a grid with the rings as bands; the centre tile's ring; and what
// every layer adds items with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "format/facts.h"
#include "terrainmap/picture/scene_builder.h"

namespace terrainmap::scene {
namespace {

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
  return static_cast<double>(std::llround(value * 10)) / 10;
}

std::string Pixels(double value) {
  const Tenths tenths = ToTenths(std::abs(value));
  std::string text = value < 0 && tenths != 0 ? "-" : "";
  text += std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += static_cast<char>('0' + tenths % 10);
  }
  return text;
}

Paint Shade(double t) {
  const auto level =
      static_cast<uint32_t>(std::lround(0x40 + std::clamp(t, 0.0, 1.0) * (0xd0 - 0x40)));
  return Paint::Colour(level * 0x010101);
}

Paint Builder::PaintFile(uint32_t file) {
  const int colour = file < d_.files.size() ? d_.files[file].colour : -1;
  drawn_.colours[colour >= 0 && colour < static_cast<int>(Picture::kColours)
                     ? static_cast<size_t>(colour)
                     : Picture::kColours] = true;
  return FileColour(file);
}

Paint Builder::PaintShade(double t) {
  drawn_.shades = true;
  return Shade(t);
}

Builder::Builder(const PictureData& data, std::string_view source, text::Typesetter* typesetter,
                 const Findings* findings)
    : d_(data),
      typesetter_(typesetter),
      findings_(findings),
      source_(Names(NextUtf8).Show(source, 200)) {
  longer_ = std::max<int64_t>(std::max(d_.width, d_.breadth), 1);
  scale_ = Picture::Scale(longer_);
  // Room left of the terrain for the y scale's labels, each ending 12 pixels from it.
  ox_ = Layout::kMargin + std::max(Layout::kLeftAxis, YLabelsWidth() + 12);
  oy_ = Layout::kMargin + Layout::kCaption;
  // A terrain far longer than it is broad is drawn at least a pixel broad, so that what the
  // legend shows a colour of shows on it.
  sx_ = std::max(1.0, static_cast<double>(d_.width) * scale_);
  sy_ = std::max(1.0, static_cast<double>(d_.breadth) * scale_);
  tile_pixels_ = static_cast<double>(std::clamp<int64_t>(d_.least_side, 1, longer_)) * scale_;
  one_by_one_ = d_.one_by_one && tile_pixels_ >= Picture::kLeastTilePixels;
  ring_pixels_ = terrain::kRingTileCells * scale_;
  tile_stroke_ = std::clamp(tile_pixels_ / 16, 0.1, 0.6);
  edge_width_ = std::clamp(tile_pixels_ / 20, 1.0, 1.5);
  low_ = d_.low;
  high_ = d_.high;
  low_text_ = d_.low_text;
  high_text_ = d_.high_text;
}

Scene Builder::Build() {
  Styles();
  Caption();
  if (one_by_one_) {
    Tiles();
    ForceEdges();
  } else {
    Grid();
    Bands();
  }
  Centre();
  Placements();
  if (findings_ != nullptr) {
    FindingMarks();
  }
  Scale();
  const std::vector<LegendRow> rows = LegendRows();
  Size(rows);
  Legend(rows);
  return std::move(scene_);
}

void Builder::Add(Item item) {
  scene_.items.push_back(std::move(item));
}

void Builder::Open(std::string id, std::string title, bool line_end) {
  Add(Group{std::move(id), std::nullopt, std::move(title), line_end});
}

void Builder::AddRect(double x, double y, double width, double height, StyleName style,
                      std::optional<Paint> fill, std::string title, bool line_end) {
  Add(Rect{ToTenths(x), ToTenths(y), ToTenths(width), ToTenths(height), style, std::move(fill),
           std::nullopt, std::move(title), line_end});
}

void Builder::Words(double x, double y, std::string text, StyleName style, Anchor anchor, bool bold,
                    bool unstroked) {
  Add(Text{ToTenths(x), ToTenths(y), style, unstroked, anchor, bold, std::move(text)});
}

std::string Builder::CaptionLine() const {
  const int64_t block = terrain::kBlockCells;
  const std::string blocks = d_.width % block == 0 && d_.breadth % block == 0
                                 ? std::to_string(d_.width / block) + " by " +
                                       Counted(static_cast<uint64_t>(d_.breadth / block), "block") +
                                       ", "
                                 : "";
  std::string maps;
  for (size_t i = 0; i < d_.maps.size() && i < 4; ++i) {
    maps += (i == 0 ? "" : ", ") + std::to_string(d_.maps[i].number) + " " + d_.maps[i].drawn;
  }
  const uint64_t more = d_.more_maps + (d_.maps.size() > 4 ? d_.maps.size() - 4 : 0);
  maps += more > 0 ? " and " + std::to_string(more) + " more" : "";
  return "TerrainType " + d_.terrain_type + "; " + blocks + std::to_string(d_.width) + " by " +
         Counted(static_cast<uint64_t>(d_.breadth), "cell") +
         "; texture maps: " + (maps.empty() ? "none" : maps);
}

void Builder::Caption() {
  Open("caption");
  Words(Layout::kMargin, Layout::kMargin + 4, source_, StyleName::kNone, Anchor::kStart, true);
  Words(Layout::kMargin, Layout::kMargin + 24, CaptionLine());
  Close();
}

void Builder::Tiles() {
  Open("tiles");
  for (const PictureData::Tile& t : d_.tiles) {
    const bool centre = d_.centre && t.line == d_.centre->line;
    drawn_.centre = drawn_.centre || centre;
    Paint fill = centre     ? Paint::Colour(kCentreFill)
                 : t.shaded ? PaintShade(ShadeOf(t.multiplier))
                            : PaintFile(t.file);
    // From corner to corner as the drawing rounds them, so that neighbours meet exactly.
    const double left = Rounded(X(t.x)), top = Rounded(Y(t.y + t.breadth));
    AddRect(
        left, top, Rounded(X(t.x + t.width)) - left, Rounded(Y(t.y)) - top, StyleName::kTile,
        std::move(fill),
        "[ElevationFile_" + std::to_string(t.number) + "] line " + std::to_string(t.line) + ": " +
            Name(t.file) + ", " + std::to_string(t.width) + " by " + std::to_string(t.breadth) +
            " at " + std::to_string(t.x) + "," + std::to_string(t.y) + ", multiplier " +
            t.multiplier_text +
            (t.force_edges != 0 ? ", ForceEdges " + std::string(terrain::EdgeLetters(t.force_edges))
                                : ""));
  }
  Close();
}

void Builder::ForceEdges() {
  // A line inside the tile along each edge it forces, so that the edges two tiles force on
  // either side of their common edge show as two lines, and an outline inside a tile that forces
  // all four. On a tile under kWholeEdges pixels, along the middle half of the edge, so that the
  // shading shows beside them; and all four, which would tint the whole tile red, as a dot at
  // its middle.
  Open("edges");
  for (const PictureData::Tile& t : d_.tiles) {
    if (t.force_edges == 0) {
      continue;
    }
    const double side = static_cast<double>(std::min(t.width, t.breadth)) * scale_;
    const double inset = edge_width_ / 2 + std::max(0.75, side * 0.06);
    const double left = X(t.x) + inset, right = X(t.x + t.width) - inset;
    const double top = Y(t.y + t.breadth) + inset, bottom = Y(t.y) - inset;
    const bool whole = side >= Layout::kWholeEdges;
    if (t.force_edges == kAllEdges && whole) {
      AddRect(left, top, right - left, bottom - top, StyleName::kEdge, std::nullopt);
      continue;
    }
    Path path;
    path.style = StyleName::kEdge;
    // From x, y to x1, y1.
    const auto line = [&](double x, double y, double x1, double y1) {
      path.steps.push_back(Step::Move(ToTenths(x), ToTenths(y)));
      path.steps.push_back(Step::Line(ToTenths(x1), ToTenths(y1)));
    };
    if (t.force_edges == kAllEdges) {
      const double x = (left + right) / 2;
      const double y = (top + bottom) / 2;
      line(x - edge_width_ / 2, y, x + edge_width_ / 2, y);
      Add(std::move(path));
      continue;
    }
    const double along = whole ? 0 : (right - left) / 4, down = whole ? 0 : (bottom - top) / 4;
    if ((t.force_edges & kNorth) != 0)
      line(left + along, top, right - along, top);
    if ((t.force_edges & kSouth) != 0)
      line(left + along, bottom, right - along, bottom);
    if ((t.force_edges & kEast) != 0)
      line(right, top + down, right, bottom - down);
    if ((t.force_edges & kWest) != 0)
      line(left, top + down, left, bottom - down);
    Add(std::move(path));
  }
  Close();
}

int64_t Builder::GridSquareCells() const {
  const int64_t k =
      std::max({int64_t{1}, (d_.most_side + d_.cell - 1) / d_.cell,
                (std::max(d_.columns, d_.rows) + Picture::kGrid - 1) / Picture::kGrid});
  return d_.cell * k;
}

PictureData::Square Builder::Joined(int64_t column, int64_t row, int64_t k) const {
  // The fine squares' areas add up; their heaviest files are added up too, and the two heaviest
  // of those kept.
  PictureData::Square joined;
  std::vector<std::pair<uint32_t, double>> files;
  for (int64_t r = row * k; r < std::min((row + 1) * k, d_.rows); ++r) {
    for (int64_t c = column * k; c < std::min((column + 1) * k, d_.columns); ++c) {
      const PictureData::Square& fine = d_.grid[static_cast<size_t>(r * d_.columns + c)];
      joined.area += fine.area;
      joined.shaded += fine.shaded;
      joined.sum += fine.sum;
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
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t i = 0; i < 2 && i < files.size(); ++i) {
    joined.files[i] = files[i].first;
    joined.weights[i] = files[i].second;
  }
  return joined;
}

Paint Builder::Fill(const PictureData::Square& square) {
  if (square.area <= 0) {
    return Paint::None();
  }
  if (square.shaded * 2 >= square.area) {
    const double t = ShadeOf(square.sum / square.shaded);
    return PaintShade(std::round(t * (kShades - 1)) / (kShades - 1));
  }
  const uint32_t file = square.weights[1] > square.weights[0] ? square.files[1] : square.files[0];
  if (file == Picture::kCentreFile) {
    drawn_.centre = true;
    return Paint::Colour(kCentreFill);
  }
  return PaintFile(file);
}

std::vector<PictureData::Square> Builder::GridSquares(int64_t k, int64_t columns, int64_t rows) {
  // The shades span the squares' averages: averages of many tiles lie closer together than
  // the tiles' multipliers do.
  std::vector<PictureData::Square> squares;
  squares.reserve(static_cast<size_t>(columns * rows));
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

void Builder::Grid() {
  // The fine squares joined k by k into squares no smaller than the largest tile and no more
  // than kGrid a side; each in the colour of what covers most of it: the shade of the average
  // multiplier when shaded tiles cover half of it or more, else the colour of the file that
  // covers most.
  const int64_t k = GridSquareCells() / d_.cell;
  const int64_t columns = (d_.columns + k - 1) / k, rows = (d_.rows + k - 1) / k;
  const double side = static_cast<double>(d_.cell * k) * scale_;
  Open("grid", "tiles averaged on squares of " +
                   Counted(static_cast<uint64_t>(d_.cell * k), "cell") + " a side");
  const std::vector<PictureData::Square> squares = GridSquares(k, columns, rows);
  std::vector<Paint> paints(static_cast<size_t>(columns));
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      paints[static_cast<size_t>(column)] =
          Fill(squares[static_cast<size_t>(row * columns + column)]);
    }
    const double top = std::max(oy_, oy_ + sy_ - static_cast<double>(row + 1) * side);
    GridRow(paints, side, top, oy_ + sy_ - static_cast<double>(row) * side - top);
  }
  Close();
}

void Builder::GridRow(const std::vector<Paint>& paints, double side, double top, double height) {
  // Runs of one colour along the row are drawn as one, each a little larger than its squares,
  // so that no seam of the background shows between neighbours drawn with smoothed edges; never
  // past the terrain's north and east edges, where there is no neighbour.
  const size_t columns = paints.size();
  const double y0 = std::max(oy_, top - Layout::kOverlap);
  for (size_t column = 0; column < columns;) {
    const Paint& paint = paints[column];
    size_t end = column + 1;
    while (end < columns && paints[end] == paint) {
      ++end;
    }
    if (paint.kind != Paint::Kind::kNone) {
      const double left = ox_ + static_cast<double>(column) * side;
      const double right =
          std::min(ox_ + sx_, ox_ + static_cast<double>(end) * side + Layout::kOverlap);
      AddRect(left, y0, right - left, top + height - y0, StyleName::kNone, paint);
    }
    column = end;
  }
}

bool Builder::Whole(int ring, int place, const PictureData::Band& band) const {
  constexpr int64_t kRing = terrain::kRingTileCells;
  const int64_t side = place < 2 ? d_.width : d_.breadth;
  const int64_t length = place < 4 ? side - 2 * (ring + 1) * kRing : kRing;
  return band.tiles > 0 && !band.mixed && length > 0 && band.length == length;
}

void Builder::Bands() {
  // The rings of terraindesc's layout, which the grid's squares are too large to show: a band
  // along each side and a square at each corner, to scale or, when thinner, kThinnestBand.
  const double t = std::max(ring_pixels_, Layout::kThinnestBand);
  Open("rings");
  for (int ring = 0; ring < 2; ++ring) {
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
      AddRect(places[place][0], places[place][1], places[place][2], places[place][3],
              StyleName::kNone, PaintFile(band.file),
              std::string(ring == 0 ? "border ring, " : "inner ring, ") + kPlaces[place] + ": " +
                  Name(band.file) + ", " + std::to_string(band.tiles) +
                  (band.tiles == 1 ? " tile" : " tiles") + " of " +
                  std::to_string(terrain::kRingTileCells) + " cells" +
                  (band.force_edges != 0
                       ? ", ForceEdges " + std::string(terrain::EdgeLetters(band.force_edges))
                       : ""));
    }
  }
  Close();
}

double Builder::CentreRadius() const {
  return std::clamp(static_cast<double>(d_.centre->width) * scale_ * 0.3, 4.0, 9.0);
}

void Builder::Centre() {
  if (!d_.centre) {
    return;
  }
  const PictureData::Tile& c = *d_.centre;
  Open("centre", "", false);
  Add(Circle{ToTenths(X(c.x + c.width / 2)), ToTenths(Y(c.y + c.breadth / 2)),
             ToTenths(CentreRadius()), Paint::None(), Paint::Colour(0x111111),
             ToTenths(kCentreStroke),
             "centre tile, [ElevationFile_" + std::to_string(c.number) + "] line " +
                 std::to_string(c.line) + ", multiplier " + c.multiplier_text,
             false});
  Close();
}

}  // namespace terrainmap::scene
