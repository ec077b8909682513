// Painting the scene: each item's fill and stroke as its own attributes, then its style, then its
// group give them, as an SVG renderer takes them.
#include "terrainmap/picture/png/png_writer.h"

#include <vector>

#include "terrainmap/picture/png/outlines.h"
#include "terrainmap/picture/png/png_file.h"
#include "terrainmap/picture/png/text.h"

namespace terrainmap::png {

namespace {

using scene::Tenths;

// Tenths of a pixel in 1/256 of a pixel.
int64_t Fine(Tenths tenths) {
  // Multiplies before dividing so no precision is lost; with kOne at 256, 15 tenths (1.5 pixels)
  // become 384.
  return DivRound(tenths * kOne, 10);
}

// Whole pixels enough to hold tenths.
int WholePixels(Tenths tenths) {
  // Rounds up to whole pixels and never goes below 1: 25 tenths give (25 + 9) / 10 = 3, and 0 or
  // less gives 1.
  return static_cast<int>(std::max<Tenths>(1, (tenths + 9) / 10));
}

const scene::Paint kBlack = scene::Paint::Colour(0x000000);

// The hatch's tile: its ground, and its line from corner to corner, clipped to the tile.
Pattern HatchTile(const scene::Hatch& hatch) {
  const int side = WholePixels(hatch.side);
  Canvas tile(side, side, hatch.ground.rgb);
  Shape line;
  // The line runs from the bottom-left corner to the top-right corner in fine units, so its square
  // ends reach past the tile.
  AddStroke({{0, side * kOne}, {side * kOne, 0}}, false, Fine(hatch.line_width), &line);
  tile.Fill(line, {hatch.line.rgb}, 100);
  Pattern pattern{side, {}};
  // Reads the tile row by row, top first, so colours hold side × side entries in row order.
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      pattern.colours.push_back(tile.At(x, y));
    }
  }
  return pattern;
}

// The figures of a path's steps: the points of each, and whether it is closed.
struct Figure {
  std::vector<Point> points;
  bool closed = false;
};

// A line step with no figure open starts one at the default point. A close step starts a new
// figure at the closed one's first point, so a path can end with a one-point figure; filling needs
// at least three points and stroking at least two, so that figure draws nothing.
std::vector<Figure> Figures(const std::vector<scene::Step>& steps) {
  std::vector<Figure> figures;
  Point at;
  for (const scene::Step& step : steps) {
    switch (step.kind) {
      case scene::Step::Kind::kMove:
        at = {Fine(step.x), Fine(step.y)};
        figures.push_back({{at}});
        break;
      case scene::Step::Kind::kLine:
        if (figures.empty()) {
          figures.push_back({{at}});
        }
        at = {Fine(step.x), Fine(step.y)};
        figures.back().points.push_back(at);
        break;
      case scene::Step::Kind::kClose:
        // The figure is closed, and the path goes on from where it started.
        if (!figures.empty()) {
          figures.back().closed = true;
          at = figures.back().points.front();
          figures.push_back({{at}});
        }
        break;
    }
  }
  return figures;
}

class Painter {
 public:
  Painter(const scene::Scene& scene, text::Faces* faces)
      : scene_(scene),
        canvas_(WholePixels(scene.width), WholePixels(scene.height), scene.background.rgb),
        hatch_(HatchTile(scene.hatch)),
        typesetter_(faces) {}

  // Items are drawn in scene order, so later items paint over earlier ones. The canvas is moved
  // out, so Paint is meant to be called once per Painter.
  Canvas Paint() {
    for (const scene::Item& item : scene_.items) {
      std::visit([this](const auto& each) { Draw(each); }, item);
    }
    return std::move(canvas_);
  }

 private:
  const scene::Style& StyleOf(scene::StyleName name) const { return scene_.StyleOf(name); }

  // Paint of kind none draws nothing. Hatch paint fills through the single tile made from the
  // scene's hatch.
  void Fill(const Shape& shape, const scene::Paint& paint, int opacity) {
    if (paint.kind != scene::Paint::Kind::kNone) {
      canvas_.Fill(shape,
                   Source{paint.rgb, paint.kind == scene::Paint::Kind::kHatch ? &hatch_ : nullptr},
                   opacity);
    }
  }

  // The stroke of a shape of style: the style's, else its group's, else none.
  scene::Paint StrokeOf(const scene::Style& style) const {
    if (style.stroke) {
      return *style.stroke;
    }
    // strokes_ holds one entry per open group. An entry of nullopt means that group and all groups
    // around it set no stroke.
    return strokes_.empty() || !strokes_.back() ? scene::Paint::None() : *strokes_.back();
  }

  // Strokes the figure through points as style says, width wide.
  void Stroke(const std::vector<Figure>& figures, const scene::Style& style, Tenths width) {
    const scene::Paint paint = StrokeOf(style);
    // A width of zero or less, or no stroke paint, leaves the canvas as it is.
    if (paint.kind == scene::Paint::Kind::kNone || width <= 0) {
      return;
    }
    Shape shape;
    for (const Figure& figure : figures) {
      if (!style.dash) {
        AddStroke(figure.points, figure.closed, Fine(width), &shape);
        continue;
      }
      // Element 0 of the dash is the drawn length and element 1 is the gap. Each dash is stroked
      // as an open line, so its ends are square, while its inner corners still get joins.
      for (const std::vector<Point>& dash :
           Dashes(figure.points, figure.closed, Fine((*style.dash)[0]), Fine((*style.dash)[1]))) {
        AddStroke(dash, false, Fine(width), &shape);
      }
    }
    Fill(shape, paint, style.stroke_opacity.value_or(100));
  }

  void Draw(const scene::Group& group) {
    // A group with no stroke of its own takes the stroke of the group around it. A later End pops
    // this entry, and an End with no open group is ignored.
    strokes_.push_back(group.stroke       ? group.stroke
                       : strokes_.empty() ? std::nullopt
                                          : strokes_.back());
  }
  void Draw(const scene::End&) {
    if (!strokes_.empty()) {
      strokes_.pop_back();
    }
  }

  void Draw(const scene::Rect& rect) {
    const scene::Style& style = StyleOf(rect.style);
    const int64_t x0 = Fine(rect.x), y0 = Fine(rect.y);
    const int64_t x1 = x0 + Fine(rect.width), y1 = y0 + Fine(rect.height);
    // The fill comes from the rect first, then from its style, and is black if neither sets one.
    const scene::Paint& fill = rect.fill ? *rect.fill : style.fill ? *style.fill : kBlack;
    if (fill.kind != scene::Paint::Kind::kNone) {
      canvas_.FillRect(
          x0, y0, x1, y1,
          Source{fill.rgb, fill.kind == scene::Paint::Kind::kHatch ? &hatch_ : nullptr},
          rect.fill_opacity.value_or(100));
    }
    // The default width of 10 tenths is one pixel.
    const Tenths width = style.stroke_width.value_or(10);
    // An undashed stroke uses one square-cornered frame. A dashed stroke, or one with no paint,
    // goes through Stroke, which returns at once when there is no paint.
    if (!style.dash && StrokeOf(style).kind != scene::Paint::Kind::kNone) {
      Fill(RectStroke(x0, y0, x1, y1, Fine(width)), StrokeOf(style),
           style.stroke_opacity.value_or(100));
      return;
    }
    Stroke({{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true}}, style, width);
  }

  void Draw(const scene::Path& path) {
    const scene::Style& style = StyleOf(path.style);
    const std::vector<Figure> figures = Figures(path.steps);
    Shape area;
    for (const Figure& figure : figures) {
      if (figure.points.size() >= 3) {
        area.push_back(figure.points);
      }
    }
    // Only figures with three or more points can enclose an area.
    Fill(area, path.fill ? *path.fill : style.fill ? *style.fill : kBlack, 100);
    Stroke(figures, style,
           path.stroke_width ? *path.stroke_width : style.stroke_width.value_or(10));
  }

  void Draw(const scene::Circle& circle) {
    const Point centre{Fine(circle.cx), Fine(circle.cy)};
    // For a 5-pixel radius and a 2-pixel stroke, r is 1280 and half is 256, so the ring spans
    // radii 1024 to 1536.
    const int64_t r = Fine(circle.r), half = Fine(circle.stroke_width) / 2;
    Fill({CircleContour(centre, r)}, circle.fill, 100);
    Shape ring{CircleContour(centre, r + half)};
    // A ring whose inner radius would be zero or less is drawn as a full disc.
    if (r > half) {
      ring.push_back(CircleContour(centre, r - half));
      Orient(false, &ring.back());
    }
    Fill(ring, circle.stroke, 100);
  }

  void Draw(const scene::Text& text) {
    const scene::Style& style = StyleOf(text.style);
    // The font size comes from the style, else from the scene's text size. Bold applies if either
    // the text or its style asks for it.
    SetLine line = SetText(&typesetter_, text.text, style.font_size.value_or(scene_.text_size),
                           text.bold || style.bold);
    // Anchoring at the end moves the line left by its whole advance, and anchoring in the middle
    // moves it by half.
    const int64_t shift = text.anchor == scene::Anchor::kEnd      ? line.advance
                          : text.anchor == scene::Anchor::kMiddle ? DivRound(line.advance, 2)
                                                                  : 0;
    const Point origin{Fine(text.x) - shift, Fine(text.y)};
    for (Contour& contour : line.shape) {
      for (Point& point : contour) {
        point = {point.x + origin.x, point.y + origin.y};
      }
    }
    Fill(line.shape, style.fill ? *style.fill : kBlack, 100);
  }

  void Draw(const scene::Image& image) {
    if (!image.rgb) {
      return;
    }
    // The position is truncated to whole pixels, so 25 tenths give pixel 2. The pixels are copied
    // directly, with no blending.
    const int left = static_cast<int>(image.x / 10), top = static_cast<int>(image.y / 10);
    const std::vector<uint8_t>& rgb = *image.rgb;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // rgb holds rows from the top, three bytes per pixel.
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
            3;
        canvas_.Put(left + x, top + y, {rgb[at], rgb[at + 1], rgb[at + 2]});
      }
    }
  }

  const scene::Scene& scene_;
  Canvas canvas_;
  Pattern hatch_;
  text::Typesetter typesetter_;
  std::vector<std::optional<scene::Paint>> strokes_;  // of the groups open
};

}  // namespace

Canvas Paint(const scene::Scene& scene, text::Faces* faces) {
  return Painter(scene, faces).Paint();
}

std::string PngOf(const scene::Scene& scene, Effort effort) {
  // Glyph faces are made new for each call and are not kept between pictures.
  text::Faces faces;
  const Canvas canvas = Paint(scene, &faces);
  return EncodePng(canvas.width(), canvas.height(), canvas.pixels(), effort);
}

}  // namespace terrainmap::png
