// An RGB image that shapes are painted into, anti-aliased by the area of each pixel they cover.
// All of it is integer arithmetic on coordinates in 1/256 of a pixel, so that every platform
// paints the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "terrainmap/picture/scene.h"

namespace terrainmap::png {

// A coordinate in 1/256 of a pixel (kOne to a pixel); x grows to the east, y to the south.
inline constexpr int64_t kOne = 256;

struct Point {
  int64_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A closed polygon, its last point joined to its first. A shape is the contours that make it
// up: a point lies inside by the number of times they wind around it (its winding number, each
// contour counted +1 or -1 by the way it turns), inside when that is not 0, and several contours
// that turn the same way add up to their union.
using Contour = std::vector<Point>;
using Shape = std::vector<Contour>;

// A square picture tiled from the origin over the image, a pixel to each of its colours.
struct Pattern {
  int side = 0;
  std::vector<scene::Rgb> colours;  // row by row
};

// What a shape is painted with: a colour, or a pattern when there is one.
struct Source {
  scene::Rgb colour;
  const Pattern* pattern = nullptr;
};

// The image, width by height pixels, rows from the top, three bytes (red, green, blue) a pixel.
class Canvas {
 public:
  // An image of ground, width and height above 0.
  Canvas(int width, int height, scene::Rgb ground);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  scene::Rgb At(int x, int y) const;

  // Paints shape with source at opacity (in percent): each pixel by the share of its area that
  // the shape covers, times the opacity, over what it was. A pixel covered whole at 100 takes
  // source's colour exactly. Only the pixels of the image are painted.
  void Fill(const Shape& shape, const Source& source, int opacity);
  // Sets pixel x, y to colour; a pixel outside the image is left alone.
  void Put(int x, int y, scene::Rgb colour);
  // Fill of the rectangle from x0, y0 to x1, y1 (x0 <= x1, y0 <= y1), worked out directly.
  void FillRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Source& source, int opacity);

 private:
  // Paints pixel x, y with source at alpha (0 to 255).
  void Blend(int x, int y, const Source& source, int alpha);
  // Paints rows top..bottom - 1 and columns left..right - 1 of shape.
  void FillBand(const Shape& shape, int left, int right, int top, int bottom, const Source& source,
                int opacity);

  int width_, height_;
  std::vector<uint8_t> pixels_;
  // The band's cells, each (right - left + 1) a row: the height of the edges crossing it and the
  // area they leave on its right, as ftgrays-style rasterizers keep them.
  std::vector<int32_t> cover_, area_;
};

// a / b rounded to the nearest, halves away from zero; b above 0.
int64_t DivRound(int64_t a, int64_t b);

}  // namespace terrainmap::png
