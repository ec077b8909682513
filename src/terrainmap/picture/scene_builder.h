// The scene of a Picture, built layer by layer by the files that share this header: the tiles
// and what averages them (scene_tiles.cpp), the marks over them (scene_marks.cpp) and the
// legend (scene_legend.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terrainmap/names/words.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/text/typesetter.h"

namespace terrainmap::scene {

// Where things go, in pixels.
struct Layout {
  static constexpr double kMargin = 24;
  static constexpr double kCaption = 48;     // the caption's two lines
  static constexpr double kLeftAxis = 64;    // room for the y scale's labels, at least
  static constexpr double kBottomAxis = 40;  // room for the x scale's labels
  static constexpr double kLegendGap = 48;   // between the terrain and the legend, the north mark
  static constexpr double kLegendRow = 22;
  static constexpr double kSwatch = 14;
  static constexpr double kThinnestBand = 3;  // a ring is drawn as a band at least this thick
  static constexpr double kOverlap = 0.5;     // how far a square of the grid reaches over the next
  static constexpr double kLeastMark = 6;     // a placement is drawn at least this large
  static constexpr double kWholeEdges = 16;   // a tile this large has its ForceEdges drawn whole
  static constexpr double kLabelRoom = 48;    // a placement this large is labelled inside
};

// Colours a person tells apart, one for each of the first files; none is grey, as the shading
// of the multipliers is, and the reds come last, as ForceEdges are drawn in red.
inline constexpr uint32_t kColours[Picture::kColours] = {
    0x3cb44b, 0x4363d8, 0xffe119, 0xf58231, 0x911eb4, 0x42d4f4, 0xf032e6,
    0xbfef45, 0xfabed4, 0x469990, 0xdcbeff, 0x9a6324, 0xfffac8, 0xaaffc3,
    0x808000, 0xffd8b1, 0x000075, 0xc2b280, 0x800000, 0xe6194b};
inline constexpr uint32_t kCentreFill = 0xffffff;
inline constexpr int kShades = 32;  // the grid's averaged multipliers, in this many shades
inline constexpr double kCentreStroke = 2.5;  // the centre tile's ring

// A coordinate as the drawing writes it: rounded to a tenth.
double Rounded(double value);
// A length in pixels as text, with one decimal, none when it is a whole number: "1.5", "3".
std::string Pixels(double value);
// The grey of a multiplier t of the way from the lowest (0, dark) to the highest (1, light); the
// lightest is still well apart from the centre tile's white.
Paint Shade(double t);

// One scene of what a Picture collected, built layer by layer.
class Builder {
 public:
  // Draws data, read from source (its name, as text in UTF-8, for the caption), its texts
  // measured as typesetter sets them; data and typesetter must outlive the builder.
  Builder(const PictureData& data, std::string_view source, text::Typesetter* typesetter,
          const Findings* findings = nullptr);

  // The scene, once: its layers, then its size and the legend, which are sized by what the
  // layers hold.
  Scene Build();

 private:
  // A row of the legend: what it shows, and its words.
  struct LegendRow {
    enum Kind { kHeading, kSwatches, kScale, kRing, kEdge, kPlacement, kNote, kFinding } kind;
    // Of kSwatches: paints, or none for the shading's; of kRing, its ground; of kPlacement, any,
    // for its swatch. A row without shows no swatch.
    std::vector<std::optional<Paint>> fills;
    std::string text;
  };

  // How wide text is drawn, in pixels: at the scene's text size, or size.
  double Width(std::string_view text, bool bold = false, int size = 0) const {
    return typesetter_->Width(text, size > 0 ? size : scene_.text_size, bold);
  }
  // The scale's ticks' step in cells, and the widest label of the y scale.
  int64_t TickStep() const;
  double YLabelsWidth() const;
  // The caption's two lines.
  std::string CaptionLine() const;

  // The drawing's x of the cells' x, and y of their y (south at the bottom).
  double X(int64_t x) const { return ox_ + static_cast<double>(x) * scale_; }
  double Y(int64_t y) const { return oy_ + static_cast<double>(d_.breadth - y) * scale_; }
  // A file's name as drawn; the other files' for a file not kept.
  const std::string& Name(uint32_t file) const {
    return d_.files[std::min<size_t>(file, d_.files.size() - 1)].drawn;
  }
  // The fill of a file's tiles that are neither shaded nor the centre tile.
  Paint FileColour(uint32_t file) const {
    const int colour = file < d_.files.size() ? d_.files[file].colour : -1;
    return colour >= 0 && colour < static_cast<int>(Picture::kColours)
               ? Paint::Colour(kColours[colour])
               : Paint::Hatch();
  }
  // The fill of a file's tiles, as FileColour, and the grey of t, as Shade, each noted as drawn.
  Paint PaintFile(uint32_t file);
  Paint PaintShade(double t);
  // How far m lies from the lowest to the highest multiplier drawn.
  double ShadeOf(double m) const { return high_ > low_ ? (m - low_) / (high_ - low_) : 1; }

  // Adds an item.
  void Add(Item item);
  // Adds a group's start (with its title, and the stroke its shapes take), and its end.
  void Open(std::string id, std::string title = "", bool line_end = true);
  void Close() { Add(End{}); }
  // Adds a rectangle at x, y (pixels) of style, filled with fill, with a title.
  void AddRect(double x, double y, double width, double height, StyleName style,
               std::optional<Paint> fill, std::string title = "", bool line_end = true);
  // Adds a text at x, y.
  void Words(double x, double y, std::string text, StyleName style = StyleName::kNone,
             Anchor anchor = Anchor::kStart, bool bold = false, bool unstroked = false);

  // The layers: the caption above the terrain.
  void Caption();
  // The tiles one by one with their ForceEdges.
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
  // The picture's size, for the layers drawn and the legend's rows; the legend.
  void Size(const std::vector<LegendRow>& rows);
  void Legend(const std::vector<LegendRow>& rows);
  // The style sheet, the hatch and the background.
  void Styles();

  // The legend's rows for what the layers drew: those of the elevation files, one file's, those
  // of the texture maps, and the notes on what is not drawn one by one or to scale.
  std::vector<LegendRow> LegendRows() const;
  void FileRows(std::vector<LegendRow>* rows) const;
  LegendRow FileRow(const PictureData::File& file) const;
  void MapRows(std::vector<LegendRow>* rows) const;
  void NoteRows(std::vector<LegendRow>* rows) const;
  // Draws a row's swatch, or its swatches of fills, at lx, top; where its text starts, right of
  // lx; the shading's scale at lx, top, with its labels a row below.
  void RowSwatch(const LegendRow& row, double lx, double top);
  static double TextStart(const LegendRow& row);
  void Swatches(const std::vector<std::optional<Paint>>& fills, double lx, double top);
  // Adds a swatch: a rectangle on the line of the text after it.
  void Swatch(double x, double y, double width, double height, StyleName style,
              std::optional<Paint> fill);
  void ScaleRow(double lx, double top);
  // The width of the shading's scale: eight swatches, wider when its two labels need it.
  double ScaleWidth() const;
  // The fine squares column..column+k by row..row+k as one; the grid's squares, joined k by k,
  // columns by rows, with the range of their averages in low_, high_ and their texts; the
  // paint a square is drawn in, none for none; a row of squares' paints, drawn side pixels
  // wide each, top to top + height.
  PictureData::Square Joined(int64_t column, int64_t row, int64_t k) const;
  std::vector<PictureData::Square> GridSquares(int64_t k, int64_t columns, int64_t rows);
  Paint Fill(const PictureData::Square& square);
  void GridRow(const std::vector<Paint>& paints, double side, double top, double height);
  // The side of the grid's squares drawn, in cells.
  int64_t GridSquareCells() const;

  // A box in the drawing, in pixels.
  struct Box {
    double left, top, right, bottom;
  };
  // The boxes the maps' labels take, found by the squares of the drawing they overlap, so that
  // another label is put where none is.
  class Taken {
   public:
    bool Free(const Box& box) const;
    void Add(const Box& box);

   private:
    // The keys of the squares box overlaps.
    static std::vector<int64_t> Squares(const Box& box);
    std::unordered_map<int64_t, std::vector<Box>> squares_;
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
  // A map's outline, with its title (kept: a map kept by name, else the other maps), and its
  // box.
  Box Outline(const PictureData::Map& map, bool kept);
  // A map's label, on its pale ground: the ground's width for text, and its height.
  double LabelWidth(const std::string& text) const;
  static constexpr double kLabelHeight = 14;
  // Labels a box with its map's text ("map N") inside it, in its first row that fits and that no
  // label takes, which it joins; returns whether it did.
  bool LabelInside(const Box& box, const std::string& text, Taken* taken);
  // Labels a box with its map's text (its number) beside it, away from the labels taken, which
  // it joins.
  void LabelBeside(const Box& box, const std::string& text, Taken* taken);
  // A label's pale ground.
  void LabelGround(double x, double y, double width);

  // The findings of a description that is not whole, each marked where it lies: the box of the
  // cells it names, or of the tile or placement on its line; none where it lies nowhere drawn.
  void FindingMarks();
  std::optional<Box> FindingBox(const Finding& finding) const;
  void FindingRows(std::vector<LegendRow>* rows) const;

  const PictureData& d_;
  text::Typesetter* typesetter_;
  const Findings* findings_;  // nullptr for a whole description
  size_t marked_ = 0;         // findings marked on the picture
  std::string source_;
  Scene scene_;
  int64_t longer_;
  double scale_, ox_, oy_, sx_, sy_, tile_pixels_;
  bool one_by_one_;
  double ring_pixels_;
  double tile_stroke_, edge_width_;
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

}  // namespace terrainmap::scene
