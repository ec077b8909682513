// Painting shapes into the image. Each edge of a shape is cut where it crosses the pixels' rows
// and columns; each piece adds to its cell (a pixel) the height it spans and, weighted by that
// height, how far into the cell it lies, from which a sweep along the row gives the area covered
// of every pixel exactly.
#include "terrainmap/picture/png/raster.h"

#include <algorithm>

namespace terrainmap::png {

namespace {

// The rows of cells worked at a time, which bounds the memory a large shape takes.
constexpr int kBandRows = 64;
// A pixel's area in the sweep's units: twice kOne squared.
constexpr int64_t kWholeArea = 2 * kOne * kOne;

int64_t Floor(int64_t value) {
  return value >= 0 ? value / kOne : -((-value + kOne - 1) / kOne);
}
int64_t Ceil(int64_t value) {
  return -Floor(-value);
}

// The alpha (0 to 255) of a pixel of which area (in the sweep's units, any sign) is covered, at
// opacity.
int Alpha(int64_t area, int opacity) {
  const int64_t covered = std::min(area < 0 ? -area : area, kWholeArea);
  const int64_t coverage = (covered * 255 + kWholeArea / 2) / kWholeArea;
  return static_cast<int>((coverage * opacity + 50) / 100);
}

// The cells of a band of rows, and how an edge adds to them.
class Band {
 public:
  Band(std::vector<int32_t>* cover, std::vector<int32_t>* area, int left, int right, int top,
       int bottom)
      : cover_(*cover), area_(*area), left_(left), right_(right), top_(top), bottom_(bottom) {
    const size_t cells = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
    cover_.assign(cells, 0);
    area_.assign(cells, 0);
  }

  // Adds the edge from p to q, where it crosses the band's rows.
  void AddLine(Point p, Point q) {
    if (p.y == q.y) {
      return;
    }
    const int64_t low = std::max(std::min(p.y, q.y), top_ * kOne);
    const int64_t high = std::min(std::max(p.y, q.y), bottom_ * kOne);
    if (low >= high) {
      return;
    }
    // The edge's x at y: the same for the same y, whichever row or band asks.
    const auto x_at = [&](int64_t y) {
      return y == p.y ? p.x : y == q.y ? q.x : p.x + DivRound((y - p.y) * (q.x - p.x), q.y - p.y);
    };
    for (int64_t row = Floor(low); row * kOne < high; ++row) {
      const int64_t ya = std::max(low, row * kOne), yb = std::min(high, (row + 1) * kOne);
      if (p.y < q.y) {
        AddRowPiece(static_cast<int>(row), {x_at(ya), ya}, {x_at(yb), yb});
      } else {
        AddRowPiece(static_cast<int>(row), {x_at(yb), yb}, {x_at(ya), ya});
      }
    }
  }

  // The area covered of the cell at column, row, in the sweep's units, given the covers of the
  // row's cells before it added up in *cover.
  int64_t Area(int column, int row, int64_t* cover) const {
    const size_t at = Index(column, row);
    *cover += cover_[at];
    return *cover * 2 * kOne - area_[at];
  }

 private:
  size_t Index(int column, int row) const {
    return static_cast<size_t>(row - top_) * static_cast<size_t>(right_ - left_) +
           static_cast<size_t>(column - left_);
  }

  // Adds a piece of an edge within one row, from a to b: the part left of the band's first
  // column as a vertical edge there, which covers all to its right; nothing of the part right of
  // its last.
  void AddRowPiece(int row, Point a, Point b) {
    const int64_t lo = left_ * kOne, hi = right_ * kOne;
    const auto split = [&](int64_t x) {
      const Point m{x, a.y + DivRound((x - a.x) * (b.y - a.y), b.x - a.x)};
      AddRowPiece(row, a, m);
      AddRowPiece(row, m, b);
    };
    if (a.x < lo || b.x < lo) {
      if (a.x <= lo && b.x <= lo) {
        AddCell(row, left_, {lo, a.y}, {lo, b.y});
      } else {
        split(lo);
      }
      return;
    }
    if (a.x > hi || b.x > hi) {
      if (a.x < hi || b.x < hi) {
        split(hi);
      }
      return;
    }
    // Cell by cell along the piece; a point on the line between two cells belongs to the one it
    // moves into.
    while (a.y != b.y) {
      Point end = b;
      int64_t column;
      if (b.x > a.x) {
        column = Floor(a.x);
        const int64_t edge = (column + 1) * kOne;
        if (b.x > edge) {
          end = {edge, a.y + DivRound((edge - a.x) * (b.y - a.y), b.x - a.x)};
        }
      } else if (b.x < a.x) {
        column = Floor(a.x - 1);
        const int64_t edge = column * kOne;
        if (b.x < edge) {
          end = {edge, a.y + DivRound((edge - a.x) * (b.y - a.y), b.x - a.x)};
        }
      } else {
        column = Floor(a.x);
      }
      if (column < right_) {
        AddCell(row, static_cast<int>(column), a, end);
      }
      if (end == b) {
        break;
      }
      a = end;
    }
  }

  void AddCell(int row, int column, Point a, Point b) {
    const size_t at = Index(column, row);
    const int64_t dy = b.y - a.y, base = column * kOne;
    cover_[at] += static_cast<int32_t>(dy);
    area_[at] += static_cast<int32_t>((a.x - base + b.x - base) * dy);
  }

  std::vector<int32_t>& cover_;
  std::vector<int32_t>& area_;
  int left_, right_, top_, bottom_;
};

}  // namespace

void Canvas::Put(int x, int y, scene::Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  pixels_[at] = colour.r;
  pixels_[at + 1] = colour.g;
  pixels_[at + 2] = colour.b;
}

int64_t DivRound(int64_t a, int64_t b) {
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

Canvas::Canvas(int width, int height, scene::Rgb ground)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = ground.r;
    pixels_[i + 1] = ground.g;
    pixels_[i + 2] = ground.b;
  }
}

scene::Rgb Canvas::At(int x, int y) const {
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void Canvas::Blend(int x, int y, const Source& source, int alpha) {
  if (alpha <= 0) {
    return;
  }
  const scene::Rgb colour =
      source.pattern == nullptr
          ? source.colour
          : source.pattern->colours[static_cast<size_t>(y % source.pattern->side) *
                                        static_cast<size_t>(source.pattern->side) +
                                    static_cast<size_t>(x % source.pattern->side)];
  uint8_t* pixel =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  for (const uint8_t channel : {colour.r, colour.g, colour.b}) {
    *pixel = static_cast<uint8_t>((channel * alpha + *pixel * (255 - alpha) + 127) / 255);
    ++pixel;
  }
}

void Canvas::Fill(const Shape& shape, const Source& source, int opacity) {
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  for (const Contour& contour : shape) {
    for (const Point& point : contour) {
      x0 = std::min(x0, point.x);
      y0 = std::min(y0, point.y);
      x1 = std::max(x1, point.x);
      y1 = std::max(y1, point.y);
    }
  }
  if (x0 > x1) {
    return;
  }
  // Columns left of the image still cover those right of them; rows above it do not.
  const int left = static_cast<int>(std::clamp<int64_t>(Floor(x0), 0, width_));
  const int right = static_cast<int>(std::clamp<int64_t>(Ceil(x1), 0, width_));
  const int top = static_cast<int>(std::clamp<int64_t>(Floor(y0), 0, height_));
  const int bottom = static_cast<int>(std::clamp<int64_t>(Ceil(y1), 0, height_));
  for (int band = top; band < bottom && left < right; band += kBandRows) {
    FillBand(shape, left, right, band, std::min(bottom, band + kBandRows), source, opacity);
  }
}

void Canvas::FillBand(const Shape& shape, int left, int right, int top, int bottom,
                      const Source& source, int opacity) {
  Band band(&cover_, &area_, left, right, top, bottom);
  for (const Contour& contour : shape) {
    for (size_t i = 0; i < contour.size(); ++i) {
      band.AddLine(contour[i], contour[(i + 1) % contour.size()]);
    }
  }
  for (int row = top; row < bottom; ++row) {
    int64_t cover = 0;
    for (int column = left; column < right; ++column) {
      Blend(column, row, source, Alpha(band.Area(column, row, &cover), opacity));
    }
  }
}

void Canvas::FillRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Source& source,
                      int opacity) {
  const int left = static_cast<int>(std::clamp<int64_t>(Floor(x0), 0, width_));
  const int right = static_cast<int>(std::clamp<int64_t>(Ceil(x1), 0, width_));
  const int top = static_cast<int>(std::clamp<int64_t>(Floor(y0), 0, height_));
  const int bottom = static_cast<int>(std::clamp<int64_t>(Ceil(y1), 0, height_));
  const auto overlap = [](int64_t low, int64_t high, int64_t cell) {
    return std::max<int64_t>(0, std::min(high, (cell + 1) * kOne) - std::max(low, cell * kOne));
  };
  for (int row = top; row < bottom; ++row) {
    const int64_t height = overlap(y0, y1, row);
    for (int column = left; column < right; ++column) {
      Blend(column, row, source, Alpha(2 * height * overlap(x0, x1, column), opacity));
    }
  }
}

}  // namespace terrainmap::png
