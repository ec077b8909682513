// The drawing of a Picture as SVG, shared by the files that draw it: its layers
// (picture_svg.cpp) and its legend (picture_legend.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/picture/picture.h"

namespace terrainmap::svg {

// Where things go, in pixels.
struct Layout {
  static constexpr double kMargin = 24;
  static constexpr double kCaption = 48;     // the caption's two lines
  static constexpr double kLeftAxis = 64;    // room for the y scale's labels
  static constexpr double kBottomAxis = 40;  // room for the x scale's labels
  static constexpr double kLegendGap = 48;   // between the terrain and the legend, the north mark
  static constexpr double kLegendRow = 22;
  static constexpr double kSwatch = 14;
  static constexpr double kCharWidth = 7.4;   // of 13-pixel sans-serif text, about
  static constexpr double kDigitWidth = 8.3;  // of a digit in it, at most
  static constexpr double kThinnestBand = 3;  // a ring is drawn as a band at least this thick
  static constexpr double kOverlap = 0.5;     // how far a square of the grid reaches over the next
  static constexpr double kLeastMark = 6;     // a placement is drawn at least this large
  static constexpr double kWholeEdges = 16;   // a tile this large has its ForceEdges drawn whole
  static constexpr double kLabelRoom = 48;    // a placement this large is labelled inside
};

// Colours a person tells apart, one for each of the first files; none is grey, as the shading
// of the multipliers is, and the reds come last, as ForceEdges are drawn in red.
inline constexpr const char* kColours[Picture::kColours] = {
    "#3cb44b", "#4363d8", "#ffe119", "#f58231", "#911eb4", "#42d4f4", "#f032e6",
    "#bfef45", "#fabed4", "#469990", "#dcbeff", "#9a6324", "#fffac8", "#aaffc3",
    "#808000", "#ffd8b1", "#000075", "#c2b280", "#800000", "#e6194b"};
inline constexpr const char* kOtherFiles = "url(#other)";  // white with a hatch
inline constexpr const char* kCentreFill = "#ffffff";
inline constexpr int kShades = 32;  // the grid's averaged multipliers, in this many shades
inline constexpr double kCentreStroke = 2.5;  // the centre tile's ring

// A coordinate as the drawing writes it: rounded to a tenth.
double Rounded(double value);
// A coordinate with one decimal, none when it is 0: "12.5", "800", "-3.2".
std::string Coordinate(double value);
// A count of things: "1 tile", "28 tiles".
std::string Count(uint64_t count, std::string_view thing);
// The characters of UTF-8 text: its bytes, continuation bytes aside.
size_t Characters(std::string_view text);
// The grey of a multiplier t of the way from the lowest (0, dark) to the highest (1, light); the
// lightest is still well apart from the centre tile's white.
std::string Shade(double t);

// One drawing of what a Picture collected, layer by layer.
class SvgDrawing {
 public:
  // Draws data, read from source (its name, as text in UTF-8, for the caption); data must
  // outlive the drawing.
  SvgDrawing(const PictureData& data, std::string_view source);

  // The SVG document, once: its layers, then the prolog and the legend, which are sized by
  // what the layers hold.
  std::string Draw();

 private:
  // A row of the legend: what it shows, and its words.
  struct LegendRow {
    enum Kind { kHeading, kSwatches, kScale, kRing, kEdge, kPlacement, kNote } kind;
    // Of kSwatches: colours, or "shades"; of kRing, its ground; of kPlacement, "placement" for
    // its swatch. A row without shows no swatch.
    std::vector<std::string> fills;
    std::string text;
  };

  // The drawing's x of the cells' x, and y of their y (south at the bottom).
  double X(int64_t x) const { return ox_ + static_cast<double>(x) * scale_; }
  double Y(int64_t y) const { return oy_ + static_cast<double>(d_.breadth - y) * scale_; }
  // A file's name as drawn; the other files' for a file not kept.
  const std::string& Name(uint32_t file) const {
    return d_.files[std::min<size_t>(file, d_.files.size() - 1)].drawn;
  }
  // The fill of a file's tiles that are neither shaded nor the centre tile.
  std::string FileColour(uint32_t file) const {
    const int colour = file < d_.files.size() ? d_.files[file].colour : -1;
    return colour >= 0 && colour < static_cast<int>(Picture::kColours) ? kColours[colour]
                                                                       : kOtherFiles;
  }
  // The fill of a file's tiles, as FileColour, and the grey of t, as Shade, each noted as drawn.
  std::string Paint(uint32_t file);
  std::string PaintShade(double t);
  // How far m lies from the lowest to the highest multiplier drawn.
  double ShadeOf(double m) const { return high_ > low_ ? (m - low_) / (high_ - low_) : 1; }
  // Appends a rectangle's start, its attributes after its place and size (which close it);
  // and a text at x, y.
  void Rect(double x, double y, double width, double height, std::string_view attributes);
  void Text(double x, double y, const std::string& text, std::string_view attributes = "");

  // The layers, each appended to svg_: the caption above the terrain.
  void Caption();
  // The tiles one by one with their ForceEdges; false, with nothing drawn, when these layers
  // would take more than Picture::kMostBytes.
  bool TilesOneByOne();
  void Tiles();
  void ForceEdges();
  // The tiles averaged onto the grid's squares, and the rings as bands along the edges; whether
  // a band is one of terraindesc's rings' sides or corners whole, which alone are drawn.
  void Grid();
  void Bands();
  bool Whole(int ring, int place, const PictureData::Band& band) const;
  // The centre tile's ring; the texture placements with their maps' labels; the scale ticks
  // and the north mark.
  void Centre();
  void Placements();
  void Scale();
  // The document's start, sized for the layers drawn and the legend's rows; the legend.
  void Prolog(const std::vector<LegendRow>& rows);
  void Legend(const std::vector<LegendRow>& rows);

  // The legend's rows for what the layers drew: those of the elevation files, one file's, those
  // of the texture maps, and the notes on what is not drawn one by one or to scale.
  std::vector<LegendRow> LegendRows() const;
  void FileRows(std::vector<LegendRow>* rows) const;
  LegendRow FileRow(const PictureData::File& file) const;
  void MapRows(std::vector<LegendRow>* rows) const;
  void NoteRows(std::vector<LegendRow>* rows) const;
  // Draws a row's swatch, or its swatches of fills, at lx, top, returning where its text
  // starts; the shading's scale at lx, top, with its labels a row below.
  double RowSwatch(const LegendRow& row, double lx, double top);
  double Swatches(const std::vector<std::string>& fills, double lx, double top);
  void ScaleRow(double lx, double top);
  // The width of the shading's scale: eight swatches, wider when its two labels need it.
  double ScaleWidth() const;
  // The fine squares column..column+k by row..row+k as one; the grid's squares, joined k by k,
  // columns by rows, with the range of their averages in low_, high_ and their texts; the
  // colour a square is drawn in, "" for none; a row of squares' colours, drawn side pixels
  // wide each, top to top + height.
  PictureData::Square Joined(int64_t column, int64_t row, int64_t k) const;
  std::vector<PictureData::Square> GridSquares(int64_t k, int64_t columns, int64_t rows);
  std::string Fill(const PictureData::Square& square);
  void GridRow(const std::vector<std::string>& colours, double side, double top, double height);
  // The side of the grid's squares drawn, in cells.
  int64_t GridSquareCells() const;

  // A box in the drawing, in pixels.
  struct Box {
    double left, top, right, bottom;
  };
  // The radius of the centre tile's ring, which there must be.
  double CentreRadius() const;
  // The map of a placement's map_index: a kept one, or the other maps.
  const PictureData::Map& MapOf(size_t index) const;
  // Whether a map's placements are drawn one by one, rather than outlined together.
  bool EachDrawn(const PictureData::Map& map) const;
  // The box drawn for cells x0..x1 by y0..y1: at least kLeastMark a side and, when the centre
  // tile's ring would hide it, around the ring.
  Box Seen(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
  // The placements' layer, each map's one by one or outlined; a map's outline, with its title
  // (kept: a map kept by name, else the other maps), and its box.
  void DrawPlacements();
  Box Outline(const PictureData::Map& map, bool kept);
  // A map's label, on its pale ground: the ground's width for text, and its height.
  static double LabelWidth(const std::string& text);
  static constexpr double kLabelHeight = 14;
  // Labels a box with its map's text ("map N") inside it where that fits; returns whether it
  // did.
  bool LabelInside(const Box& box, const std::string& text);
  // Labels a box with its map's text (its number) beside it, away from the labels taken, which
  // it joins.
  void LabelBeside(const Box& box, const std::string& text, std::vector<Box>* taken);

  const PictureData& d_;
  std::string source_;
  std::string svg_;
  int64_t longer_;
  double scale_, ox_, oy_, sx_, sy_, tile_pixels_;
  bool one_by_one_;
  double ring_pixels_;
  double tile_stroke_, edge_width_;
  bool outlined_ = false;  // every map's placements outlined, to keep the SVG within its size
  // What the layers drew, for the legend to speak of that alone: each colour of the palette and,
  // last, the other files' hatch; any shade; the centre tile's white; any band.
  struct Drawn {
    std::array<bool, Picture::kColours + 1> colours{};
    bool shades = false, centre = false, bands = false;
  } drawn_;
  // The range of the multipliers drawn, with its ends shown as written: the tiles' own, or the
  // averages of the grid's squares.
  double low_, high_;
  std::string low_text_, high_text_;
};

}  // namespace terrainmap::svg
