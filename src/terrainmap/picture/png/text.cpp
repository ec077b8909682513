// Setting text as shapes: each glyph's outline, its curves flattened to straight lines.
#include "terrainmap/picture/png/text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "terrainmap/picture/png/outlines.h"

namespace terrainmap::png {

namespace {

// A curve is drawn as straight lines no further than this from it (1/10 of a pixel).
constexpr int64_t kFlatness = kOne / 10;

// Appends the straight lines that stand for the curve from a (already in contour) to b, pulled
// towards control, or towards c1 then c2 for a cubic one.
void AddCurve(Point a, Point c1, std::optional<Point> c2, Point b, Contour* contour) {
  // How far the curve strays from its chord, about; straight lines of a curve split in n stray
  // from it by that over n².
  const int64_t dx =
      c2 ? std::max(std::abs(a.x - c1.x - c2->x + b.x), std::abs(a.x - 2 * c1.x + b.x))
         : std::abs(a.x - 2 * c1.x + b.x);
  const int64_t dy =
      c2 ? std::max(std::abs(a.y - c1.y - c2->y + b.y), std::abs(a.y - 2 * c1.y + b.y))
         : std::abs(a.y - 2 * c1.y + b.y);
  const int64_t n = 1 + SquareRoot(std::max(dx, dy) / (4 * kFlatness));
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t t = i, u = n - i;
    int64_t x, y, whole;
    if (c2) {
      x = u * u * u * a.x + 3 * t * u * u * c1.x + 3 * t * t * u * c2->x + t * t * t * b.x;
      y = u * u * u * a.y + 3 * t * u * u * c1.y + 3 * t * t * u * c2->y + t * t * t * b.y;
      whole = n * n * n;
    } else {
      x = u * u * a.x + 2 * t * u * c1.x + t * t * b.x;
      y = u * u * a.y + 2 * t * u * c1.y + t * t * b.y;
      whole = n * n;
    }
    contour->push_back({DivRound(x, whole), DivRound(y, whole)});
  }
}

// Adds a glyph's outline with its origin at pen (1/65536 of a pixel along the baseline).
void AddGlyph(text::Typesetter* typesetter, const text::Glyph& glyph, int size, Shape* shape) {
  const int64_t units = typesetter->UnitsPerEm(glyph.from);
  const auto scaled = [&](int64_t value) { return DivRound(value * size * text::kPen, units); };
  const auto point = [&](int64_t x, int64_t y) {
    return Point{DivRound(glyph.x + scaled(x), text::kPen / kOne),
                 -DivRound(scaled(y), text::kPen / kOne)};
  };
  Contour contour;
  for (const text::Vertex& v : typesetter->Outline(glyph.from, glyph.index)) {
    const Point end = point(v.x, v.y);
    if (v.kind == text::Vertex::Kind::kMove) {
      if (contour.size() >= 3) {
        shape->push_back(std::move(contour));
      }
      contour = {end};
    } else if (v.kind == text::Vertex::Kind::kLine || contour.empty()) {
      contour.push_back(end);
    } else if (v.kind == text::Vertex::Kind::kCurve) {
      AddCurve(contour.back(), point(v.cx, v.cy), std::nullopt, end, &contour);
    } else {
      AddCurve(contour.back(), point(v.cx, v.cy), point(v.cx1, v.cy1), end, &contour);
    }
  }
  if (contour.size() >= 3) {
    shape->push_back(std::move(contour));
  }
}

}  // namespace

SetLine SetText(text::Typesetter* typesetter, std::string_view text, int size, bool bold) {
  const text::SetLine set = typesetter->Set(text, size, bold);
  SetLine line;
  for (const text::Glyph& glyph : set.glyphs) {
    if (glyph.from != text::From::kBox) {
      AddGlyph(typesetter, glyph, size, &line.shape);
      continue;
    }
    // A box 0.4 of the em inside 0.6 of advance, 0.7 of it high.
    const int64_t x = DivRound(glyph.x, text::kPen / kOne) + size * kOne / 10;
    const Shape box = RectStroke(x, -size * kOne * 7 / 10, x + size * kOne * 4 / 10, 0,
                                 std::max<int64_t>(kOne, size * kOne / 13));
    line.shape.insert(line.shape.end(), box.begin(), box.end());
  }
  line.advance = DivRound(set.advance, text::kPen / kOne);
  return line;
}

}  // namespace terrainmap::png
