// Strokes, dashes and circles as contours, in integers alone.
#include "terrainmap/picture/png/outlines.h"

#include <algorithm>

namespace terrainmap::png {

namespace {

// Twice the signed area of contour.
int64_t DoubleArea(const Contour& contour) {
  int64_t area = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const Point& a = contour[i];
    const Point& b = contour[(i + 1) % contour.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

Point Plus(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}
Point Minus(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}

// The length of the line from a to b, rounded down.
int64_t Length(Point a, Point b) {
  const Point d = Minus(b, a);
  return SquareRoot(d.x * d.x + d.y * d.y);
}

// Half of width along the normal of the line from a to b (of length length, above 0): to its
// left as x turns into y.
Point Normal(Point a, Point b, int64_t length, int64_t width) {
  return {DivRound(-(b.y - a.y) * width, 2 * length), DivRound((b.x - a.x) * width, 2 * length)};
}

// Adds the corner at v between the line from a and the line on to b, on its outer side.
void AddJoin(Point a, Point v, Point b, int64_t width, Shape* shape) {
  const int64_t in = Length(a, v), out = Length(v, b);
  const Point u = Minus(v, a), w = Minus(b, v);
  const int64_t cross = u.x * w.y - u.y * w.x;
  if (in == 0 || out == 0 || cross == 0) {
    return;
  }
  // The outer side is the one the lines turn away from.
  const int64_t side = cross > 0 ? -1 : 1;
  Point na = Normal(a, v, in, width), nb = Normal(v, b, out, width);
  na = {na.x * side, na.y * side};
  nb = {nb.x * side, nb.y * side};
  const Point sum = Plus(na, nb);
  const int64_t squared = sum.x * sum.x + sum.y * sum.y;
  Contour join{v, Plus(v, na)};
  // The mitre reaches 2h² / |sum| from v for a half width h, at most 4 widths: h² <= 4 |sum|².
  if (squared > 0 && width * width <= 16 * squared) {
    const int64_t scale = width * width;  // 2h² = width² / 2, over |sum|² below
    join.push_back(
        Plus(v, {DivRound(sum.x * scale, 2 * squared), DivRound(sum.y * scale, 2 * squared)}));
  }
  join.push_back(Plus(v, nb));
  Orient(true, &join);
  shape->push_back(std::move(join));
}

}  // namespace

int64_t SquareRoot(int64_t value) {
  if (value <= 0) {
    return 0;
  }
  uint64_t root = 0;
  uint64_t bit = uint64_t{1} << 62;
  uint64_t rest = static_cast<uint64_t>(value);
  while (bit > rest) {
    bit >>= 2;
  }
  while (bit != 0) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<int64_t>(root);
}

void Orient(bool solid, Contour* contour) {
  if ((DoubleArea(*contour) < 0) == solid) {
    std::reverse(contour->begin(), contour->end());
  }
}

Contour RectContour(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  Contour contour{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  Orient(true, &contour);
  return contour;
}

Shape RectStroke(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width) {
  const int64_t half = DivRound(width, 2);
  Shape shape{RectContour(x0 - half, y0 - half, x1 + half, y1 + half)};
  if (x1 - x0 > 2 * half && y1 - y0 > 2 * half) {
    Contour hole = RectContour(x0 + half, y0 + half, x1 - half, y1 - half);
    Orient(false, &hole);
    shape.push_back(std::move(hole));
  }
  return shape;
}

void AddStroke(const std::vector<Point>& points, bool closed, int64_t width, Shape* shape) {
  const size_t n = points.size();
  const size_t lines = closed ? n : n - 1;
  for (size_t i = 0; n >= 2 && i < lines; ++i) {
    const Point a = points[i], b = points[(i + 1) % n];
    const int64_t length = Length(a, b);
    if (length == 0) {
      continue;
    }
    const Point normal = Normal(a, b, length, width);
    Contour line{Plus(a, normal), Plus(b, normal), Minus(b, normal), Minus(a, normal)};
    Orient(true, &line);
    shape->push_back(std::move(line));
  }
  for (size_t i = closed ? 0 : 1; n >= 3 && i < (closed ? n : n - 1); ++i) {
    AddJoin(points[(i + n - 1) % n], points[i], points[(i + 1) % n], width, shape);
  }
}

std::vector<std::vector<Point>> Dashes(const std::vector<Point>& points, bool closed, int64_t on,
                                       int64_t off) {
  std::vector<std::vector<Point>> dashes;
  std::vector<Point> dash;
  const int64_t period = on + off;
  int64_t phase = 0;  // how far into the period the walk is
  const size_t n = points.size();
  for (size_t i = 0; n >= 2 && period > 0 && i < (closed ? n : n - 1); ++i) {
    const Point a = points[i], b = points[(i + 1) % n];
    const int64_t length = Length(a, b);
    const auto at = [&](int64_t s) {
      return Point{a.x + DivRound((b.x - a.x) * s, length),
                   a.y + DivRound((b.y - a.y) * s, length)};
    };
    for (int64_t s = 0; s < length;) {
      const bool drawn = phase < on;
      const int64_t step = std::min((drawn ? on : period) - phase, length - s);
      if (drawn) {
        if (dash.empty()) {
          dash.push_back(at(s));
        }
        dash.push_back(at(s + step));
      }
      s += step;
      phase = (phase + step) % period;
      if (phase == on && !dash.empty()) {
        dashes.push_back(std::move(dash));
        dash.clear();
      }
    }
  }
  if (!dash.empty()) {
    if (closed && !dashes.empty() && dashes.front().front() == points.front()) {
      dash.insert(dash.end(), dashes.front().begin() + 1, dashes.front().end());
      dashes.front() = std::move(dash);
    } else {
      dashes.push_back(std::move(dash));
    }
  }
  return dashes;
}

Contour CircleContour(Point centre, int64_t r) {
  // Four cubic arcs, their handles 0.5519 of the radius long, each in kSteps straight lines.
  constexpr int64_t kSteps = 16;
  const int64_t k = DivRound(r * 5519, 10000);
  const Point quarter[4][4] = {{{r, 0}, {r, k}, {k, r}, {0, r}},
                               {{0, r}, {-k, r}, {-r, k}, {-r, 0}},
                               {{-r, 0}, {-r, -k}, {-k, -r}, {0, -r}},
                               {{0, -r}, {k, -r}, {r, -k}, {r, 0}}};
  Contour contour;
  for (const auto& arc : quarter) {
    for (int64_t i = 0; i < kSteps; ++i) {
      const int64_t t = i, u = kSteps - i;
      const int64_t w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
      Point point = centre;
      int64_t x = 0, y = 0;
      for (int j = 0; j < 4; ++j) {
        x += w[j] * arc[j].x;
        y += w[j] * arc[j].y;
      }
      point.x += DivRound(x, kSteps * kSteps * kSteps);
      point.y += DivRound(y, kSteps * kSteps * kSteps);
      contour.push_back(point);
    }
  }
  Orient(true, &contour);
  return contour;
}

}  // namespace terrainmap::png
