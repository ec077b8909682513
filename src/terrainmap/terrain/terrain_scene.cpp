// Laying out the terrain's picture: caption, raster, seams, legend.
#include "terrainmap/terrain/terrain_scene.h"

#include <algorithm>
#include <memory>

#include "terrainmap/names/words.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_file.h"
#include "terrainmap/picture/text/fonts.h"
#include "terrainmap/picture/text/typesetter.h"
#include "terrainmap/terrain/terrain_words.h"

namespace terrainmap::surface {
namespace {

using scene::Paint;
using scene::ToTenths;

// Lengths are in picture pixels; kRow is the step from one text line to the next.
constexpr double kMargin = 20, kRow = 20, kSwatch = 14;
constexpr uint32_t kSeamColour = 0xe00000;
constexpr uint32_t kForcedColour = 0xff9f1a;
// Tiles smaller than this, in pixels, are too small to tell apart.
constexpr double kFewPixels = 4;

Paint PaintOf(scene::Rgb rgb) {
  return {Paint::Kind::kColour, rgb};
}

// Builds the scene top to bottom. y_ is the running vertical position and width_ the widest extent
// reached so far, which becomes the scene's width.
class TerrainBuilder {
 public:
  TerrainBuilder(const TerrainResult& result, std::string_view source, double tolerance,
                 bool for_svg)
      : r_(result),
        source_(source),
        tolerance_(tolerance),
        for_svg_(for_svg),
        typesetter_(&faces_) {}

  // The order matters: Raster sets top_, which X and Y need for the seams. The scene is moved out,
  // so Build serves once.
  scene::Scene Build() {
    Caption();
    Raster();
    Seams();
    Legend();
    scene_.width = ToTenths(width_);
    scene_.height = ToTenths(y_ + kMargin);
    scene_.title = source_ + ": the terrain as its files make it";
    // The hatch uses the not-read colours, so the legend's Paint::Hatch swatch matches the hatched
    // tiles.
    scene_.hatch = {60, PaintOf(kNotReadGround), PaintOf(kNotReadLine), 15};
    scene_.background = Paint::Colour(0xffffff);
    return std::move(scene_);
  }

 private:
  // Each text widens the scene to its typeset width plus a right margin.
  void Text(double x, double y, std::string text, bool bold = false) {
    width_ = std::max(width_, x + typesetter_.Width(text, scene_.text_size, bold) + kMargin);
    scene_.items.push_back(scene::Text{ToTenths(x), ToTenths(y), scene::StyleName::kNone, false,
                                       scene::Anchor::kStart, bold, std::move(text)});
  }

  void Line(std::string text, bool bold = false) {
    y_ += kRow;
    Text(kMargin, y_, std::move(text), bold);
  }

  void Caption() {
    const View& v = r_.view;
    Line(source_ + ": the terrain as its files make it", true);
    // Whole means the view spans every cell, so no --window range is shown.
    const bool whole = v.x0 == 0 && v.y0 == 0 && v.x1 == r_.width && v.y1 == r_.breadth;
    Line((whole ? "cells 0.." + std::to_string(v.x1) + " by 0.." + std::to_string(v.y1)
                : "cells " + std::to_string(v.x0) + ".." + std::to_string(v.x1) + " by " +
                      std::to_string(v.y0) + ".." + std::to_string(v.y1) + " (--window)") +
         ", a pixel every " + Counted(static_cast<uint64_t>(v.step), "cell") +
         ", south at the bottom; " + Counted(r_.tiles, "tile"));
    // For example, with tiles of 16 cells and a pixel every 8 cells, a tile is 2 pixels wide,
    // under kFewPixels, so the hint is printed.
    if (r_.smallest_tile > 0 &&
        static_cast<double>(r_.smallest_tile) / static_cast<double>(v.step) < kFewPixels) {
      Line("Tiles of " + std::to_string(r_.smallest_tile) + " cells are under " +
           std::to_string(static_cast<int>(kFewPixels)) +
           " pixels here: --window X0,Y0,X1,Y1 draws a part at up to a pixel a cell.");
    }
  }

  // The image draws one pixel for each raster point, with its top at top_. A PNG is encoded only
  // for SVG output, and the pixels are copied into a shared buffer.
  void Raster() {
    y_ += kRow / 2;
    top_ = y_;
    const View& v = r_.view;
    auto rgb = std::make_shared<const std::vector<uint8_t>>(r_.rgb);
    auto png = for_svg_ ? std::make_shared<const std::string>(
                              png::EncodePng(static_cast<int>(v.columns), static_cast<int>(v.rows),
                                             r_.rgb, png::Effort::kFast))
                        : nullptr;
    scene_.items.push_back(scene::Image{ToTenths(kMargin), ToTenths(top_),
                                        static_cast<int>(v.columns), static_cast<int>(v.rows),
                                        std::move(rgb), std::move(png)});
    // The image takes v.rows pixels of height.
    y_ = top_ + static_cast<double>(v.rows);
    width_ = std::max(width_, 2 * kMargin + static_cast<double>(v.columns));
  }

  // A point of the terrain in the picture's pixels, at the middle of its raster pixel.
  double X(double cells) const {
    // For example, with a view from x0 100 and a step of 4, cell 108 lies at 20 + 2 + 0.5 = 22.5.
    return kMargin + (cells - static_cast<double>(r_.view.x0)) / static_cast<double>(r_.view.step) +
           0.5;
  }
  double Y(double cells) const {
    // North is at the top: cell y1 maps to top_ + 0.5, and smaller y lies further down.
    return top_ + (static_cast<double>(r_.view.y1) - cells) / static_cast<double>(r_.view.step) +
           0.5;
  }

  void Seams() {
    // The forced seams are grouped first, so the seams over the tolerance, drawn after them, lie
    // on top. Each kind is one path with its own width.
    for (const bool forced : {true, false}) {
      scene::Path path;
      path.stroke_width = ToTenths(forced ? 1.5 : 2);
      for (const DrawnSeam& seam : r_.seams) {
        if (seam.forced != forced) {
          continue;
        }
        const auto c = static_cast<double>(seam.coordinate);
        // The stretch is clipped to the view along the seam. Seen kept only seams that overlap the
        // view.
        const auto from =
            static_cast<double>(std::max(seam.from, seam.vertical ? r_.view.y0 : r_.view.x0));
        const auto to =
            static_cast<double>(std::min(seam.to, seam.vertical ? r_.view.y1 : r_.view.x1));
        if (seam.vertical) {
          path.steps.push_back(scene::Step::Move(ToTenths(X(c)), ToTenths(Y(from))));
          path.steps.push_back(scene::Step::Line(ToTenths(X(c)), ToTenths(Y(to))));
        } else {
          path.steps.push_back(scene::Step::Move(ToTenths(X(from)), ToTenths(Y(c))));
          path.steps.push_back(scene::Step::Line(ToTenths(X(to)), ToTenths(Y(c))));
        }
      }
      // A kind with no seams adds no group.
      if (path.steps.empty()) {
        continue;
      }
      path.fill = Paint::None();
      scene_.items.push_back(scene::Group{
          forced ? "forced" : "seams", Paint::Colour(forced ? kForcedColour : kSeamColour),
          forced ? "steps on edges ForceEdges names" : "seams over the tolerance"});
      scene_.items.push_back(std::move(path));
      scene_.items.push_back(scene::End{});
    }
  }

  // The square sits on the text row, its top kSwatch - 2 above y_.
  void Swatch(const Paint& fill, std::string text) {
    y_ += kRow;
    scene_.items.push_back(scene::Rect{ToTenths(kMargin), ToTenths(y_ - kSwatch + 2),
                                       ToTenths(kSwatch), ToTenths(kSwatch),
                                       scene::StyleName::kNone, fill, std::nullopt, "", false});
    Text(kMargin + kSwatch + 8, y_, std::move(text));
  }

  // A short coloured line stands for a kind of seam in the legend.
  void Stroke(uint32_t colour, std::string text) {
    y_ += kRow;
    scene_.items.push_back(scene::Group{"", Paint::Colour(colour), "", false});
    scene_.items.push_back(
        scene::Path{scene::StyleName::kNone,
                    ToTenths(2),
                    {scene::Step::Move(ToTenths(kMargin), ToTenths(y_ - 5)),
                     scene::Step::Line(ToTenths(kMargin + kSwatch), ToTenths(y_ - 5))},
                    Paint::None(),
                    false});
    scene_.items.push_back(scene::End{});
    Text(kMargin + kSwatch + 8, y_, std::move(text));
  }

  // The ramp is 24 steps of 10 pixels. Each step takes the tint at its middle; step 0 has t =
  // 1/48. For --look shade the greys run from 40 at step 0 to 40 + 23 × 9 = 247 at step 23.
  void Ramp() {
    y_ += kRow;
    constexpr int kSteps = 24;
    constexpr double kStepWidth = 10;
    for (int i = 0; i < kSteps; ++i) {
      const double t = (i + 0.5) / kSteps;
      const scene::Rgb rgb =
          r_.look == Look::kShade
              ? scene::Rgb{static_cast<uint8_t>(40 + i * 9), static_cast<uint8_t>(40 + i * 9),
                           static_cast<uint8_t>(40 + i * 9)}
              : Tint(r_.low + t * (r_.high - r_.low), r_.low, r_.high);
      scene_.items.push_back(scene::Rect{
          ToTenths(kMargin + i * kStepWidth), ToTenths(y_ - kSwatch + 2), ToTenths(kStepWidth),
          ToTenths(kSwatch), scene::StyleName::kNone, PaintOf(rgb), std::nullopt, "", false});
    }
    const double after = kMargin + kSteps * kStepWidth + 8;
    if (r_.look == Look::kShade) {
      Text(after, y_,
           "shade, in full shadow to lit (heights " + Feet(r_.low) + " to " + Feet(r_.high) + ")");
    } else {
      Text(after, y_,
           "height, " + Feet(r_.low) + " to " + Feet(r_.high) +
               (r_.look == Look::kTexture && r_.textured ? " (where no texture is laid)" : ""));
    }
  }

  void Legend() {
    y_ += kRow / 2;
    // The ramp needs a height range, so it is left out when no point has a height.
    if (r_.any_height) {
      Ramp();
    }
    Line(
        "Shaded by Horn's gradient as gdaldem hillshade computes it, light from 315 degrees, "
        "45 degrees high" +
        std::string(r_.look == Look::kTexture && r_.textured
                        ? "; the texture maps' own pixels where placed"
                        : ""));
    if (r_.nodata_points > 0) {
      Swatch(PaintOf(kNoDataColour),
             "NODATA: no height (" + Counted(r_.nodata_points, "pixel") + ")");
    }
    if (r_.not_read_tiles > 0) {
      Swatch(Paint::Hatch(), "not read: the file is missing or not a grid (" +
                                 Counted(r_.not_read_tiles, "tile") + ")");
    }
    // The count is the seam findings, not the seams drawn; those dropped past the cap are added in
    // brackets.
    Stroke(kSeamColour,
           Counted(r_.findings_of_seams, "seam") + " stepping over " + Feet(tolerance_) +
               (r_.seams_not_drawn > 0 ? " (" + std::to_string(r_.seams_not_drawn) + " not drawn)"
                                       : ""));
    Stroke(kForcedColour, Counted(r_.forced_seams, "step") + " over " + Feet(tolerance_) +
                              " on edges ForceEdges names (notes)");
    Line(Counted(r_.upside_down, "tile is", "tiles are") +
         " turned upside down by a negative VerticalMultiplier");
    // The kModel lines close the legend after half a row's gap.
    y_ += kRow / 2;
    for (const std::string_view line : kModel) {
      Line(std::string(line));
    }
  }

  const TerrainResult& r_;
  std::string source_;
  double tolerance_;
  bool for_svg_;
  text::Faces faces_;
  text::Typesetter typesetter_;
  scene::Scene scene_;
  // y_ starts at kMargin - 4, so the first caption line falls at 36.
  double y_ = kMargin - 4, top_ = 0, width_ = 0;
};

}  // namespace

// A fresh builder serves each call, since Build moves its scene out.
scene::Scene TerrainSceneOf(const TerrainResult& result, std::string_view source, double tolerance,
                            bool for_svg) {
  return TerrainBuilder(result, source, tolerance, for_svg).Build();
}

}  // namespace terrainmap::surface
