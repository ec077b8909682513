// The outlines of what the scene strokes: lines of a width with their corners and dashes,
// rectangles' outlines, circles and rings; as shapes for the canvas to fill.
#pragma once

#include <cstdint>
#include <vector>

#include "terrainmap/picture/png/raster.h"

namespace terrainmap::png {

// The square root of value (at least 0), rounded down.
int64_t SquareRoot(int64_t value);

// contour turned so that its signed area is positive (solid) or negative (a hole): shapes made
// of contours of one kind add up to their union, and a hole cuts out of them.
void Orient(bool solid, Contour* contour);

// The rectangle from x0, y0 to x1, y1, solid.
Contour RectContour(int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// The stroke of that rectangle's outline, width wide about it, its corners square.
Shape RectStroke(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width);

// Adds to shape the stroke of the lines through points (a figure when closed), width wide about
// them: their ends cut square, their corners mitred while the mitre is at most 4 widths long,
// else bevelled.
void AddStroke(const std::vector<Point>& points, bool closed, int64_t width, Shape* shape);

// The dashes of the lines through points (a figure when closed): from the start, on long drawn
// and off left out, in turn; around a figure, a dash drawn at its end goes on into its first.
std::vector<std::vector<Point>> Dashes(const std::vector<Point>& points, bool closed, int64_t on,
                                       int64_t off);

// The circle about centre of radius r, solid.
Contour CircleContour(Point centre, int64_t r);

}  // namespace terrainmap::png
