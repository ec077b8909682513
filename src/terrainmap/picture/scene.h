// The picture of a description as a scene: what is drawn, in the order it is drawn, decided once
// from what a Picture collected. The SVG writer (svg/svg_writer.h) and the PNG writer
// (png/png_writer.h) both draw the scene and nothing else, so the two show the same things.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "terrainmap/picture/picture.h"
#include "terrainmap/reader/findings.h"

namespace terrainmap::scene {

// A coordinate or a length in tenths of a pixel, as the SVG writes it ("12.5"); x grows to the
// east, y to the south.
using Tenths = int64_t;
// pixels to the nearest tenth, halves away from zero.
Tenths ToTenths(double pixels);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What fills or strokes a shape: nothing, a colour or the hatch (Scene::hatch).
struct Paint {
  enum class Kind { kNone, kColour, kHatch };
  Kind kind = Kind::kNone;
  Rgb rgb;

  static Paint None() { return {}; }
  // The colour 0xRRGGBB.
  static Paint Colour(uint32_t rgb) {
    return {Kind::kColour,
            {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
             static_cast<uint8_t>(rgb)}};
  }
  static Paint Hatch() { return {Kind::kHatch, {}}; }
  friend bool operator==(const Paint&, const Paint&) = default;
};

// The styles that shapes name, each with a short name a writer may call it by.
enum class StyleName { kNone, kTile, kEdge, kPlacement, kMapLabel, kFinding };
inline constexpr std::array<const char*, 6> kStyleNames = {"", "t", "f", "p", "m", "x"};

// A style: what a shape that names it takes, where the shape does not say otherwise. Of a stroke,
// its colour, its opacity in percent, its width and its dashes (drawn, then left out, along it);
// of a text, its size in pixels and its weight.
struct Style {
  std::optional<Paint> fill, stroke;
  std::optional<int> stroke_opacity;
  std::optional<Tenths> stroke_width;
  std::optional<std::array<Tenths, 2>> dash;
  std::optional<int> font_size;
  bool bold = false;
};

// The items of a scene. Every text in them (Text::text, the titles) is plain UTF-8 text, as
// PictureData's are; a writer writes it as its format wants. A title is the tooltip of its shape
// or group ("" for none). line_end says whether the item ends a line of a writer that writes
// lines, which a swatch or a tick that shares its line with the text after it does not.

// The items that follow, up to the matching End, as a group: its name (letters, digits and '-'),
// its title, and the stroke
// its shapes take when neither they nor their style name one.
struct Group {
  std::string id;
  std::optional<Paint> stroke;
  std::string title;
  bool line_end = true;
};
struct End {};

// A rectangle from x, y, width by height, with its fill (the style's, or black, when none) and
// the fill's opacity in percent.
struct Rect {
  Tenths x = 0, y = 0, width = 0, height = 0;
  StyleName style = StyleName::kNone;
  std::optional<Paint> fill;
  std::optional<int> fill_opacity;
  std::string title;
  bool line_end = true;
};

// A step of a path: a move to x, y, which starts a figure; a straight line from where the path
// is to x, y; or the figure closed, with a line back to where it started (x and y unused).
struct Step {
  enum class Kind { kMove, kLine, kClose };
  Kind kind = Kind::kMove;
  Tenths x = 0, y = 0;
  static Step Move(Tenths x, Tenths y) { return {Kind::kMove, x, y}; }
  static Step Line(Tenths x, Tenths y) { return {Kind::kLine, x, y}; }
  static Step Close() { return {Kind::kClose, 0, 0}; }
};

// Straight lines, stroked as its style or its group says (stroke_width, when given, in place of
// the style's), its closed or moved-from figures filled with fill (black when neither it nor its
// style names one).
struct Path {
  StyleName style = StyleName::kNone;
  std::optional<Tenths> stroke_width;
  std::vector<Step> steps;
  std::optional<Paint> fill;
  bool line_end = true;
};

// A circle about cx, cy of radius r.
struct Circle {
  Tenths cx = 0, cy = 0, r = 0;
  Paint fill, stroke;
  Tenths stroke_width = 10;
  std::string title;
  bool line_end = true;
};

// A line of text, its baseline at y, starting, centred or ending at x; in its style's colour
// (black when it has none), size (Scene::text_size when none) and weight, bold when either its
// style or bold says so. A text is filled and never stroked: unstroked says that the SVG must
// say so, where its group names a stroke.
enum class Anchor { kStart, kMiddle, kEnd };
struct Text {
  Tenths x = 0, y = 0;
  StyleName style = StyleName::kNone;
  bool unstroked = false;
  Anchor anchor = Anchor::kStart;
  bool bold = false;
  std::string text;
};

// A raster image drawn a pixel to each of its pixels, its top left corner at x, y (whole pixels):
// its pixels, rows from the top, three bytes (red, green, blue) each, and the same as a PNG file,
// which the SVG embeds.
struct Image {
  Tenths x = 0, y = 0;
  int width = 0, height = 0;
  std::shared_ptr<const std::vector<uint8_t>> rgb;
  std::shared_ptr<const std::string> png;
};

using Item = std::variant<Group, End, Rect, Path, Circle, Text, Image>;

// The hatch: squares side a side from the origin, each the ground with a line from its
// south-west corner to its north-east one.
struct Hatch {
  Tenths side = 60;
  Paint ground, line;
  Tenths line_width = 10;
};

// A whole picture: its size, its title, the size of its texts, its styles (by
// StyleName), the hatch, the background that fills it, and its items in the order drawn.
struct Scene {
  Tenths width = 0, height = 0;
  std::string title;
  int text_size = 13;
  std::array<Style, kStyleNames.size()> styles;
  Hatch hatch;
  Paint background;
  std::vector<Item> items;

  const Style& StyleOf(StyleName name) const { return styles[static_cast<size_t>(name)]; }
};

// The scene of what a Picture collected from a description read from source (its name, as text in
// UTF-8, for the caption): a whole one, or one with findings, which are marked where they lie
// (the cells a finding names, a tile or placement on its line) and counted in the legend. See
// scene_builder.h for what it shows.
Scene SceneOf(const PictureData& data, std::string_view source, const Findings* findings = nullptr);

}  // namespace terrainmap::scene
