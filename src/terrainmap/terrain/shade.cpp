// Horn's hillshade as gdaldem computes it, and the colours drawn from it.
#include "terrainmap/terrain/shade.h"

#include <algorithm>
#include <cmath>

namespace terrainmap::surface {
namespace {

// sin and cos of 45 degrees (the light's height, and its azimuth of 315 degrees but for signs),
// written out so that no platform's library rounds them otherwise.
constexpr double kHalfRoot2 = 0.70710678118654752440;

// 2a − b: gdaldem's value beyond the raster's edge, from the two points inside.
double Beyond(double a, double b) {
  return 2 * a - b;
}

// gdaldem's shade of the 3 × 3 window w (w[4] the point, w[0] its north-west), the points
// spacing feet apart, as its byte.
uint8_t ShadeOf(const double w[9], double spacing) {
  // The gradient, west minus east and north minus south, over 8 spacings.
  const double x = ((w[0] + w[3] + w[3] + w[6]) - (w[2] + w[5] + w[5] + w[8])) / spacing;
  const double y = ((w[6] + w[7] + w[7] + w[8]) - (w[0] + w[1] + w[1] + w[2])) / -spacing;
  const double z = 1.0 / 8;
  // cos(315°) = √2/2, sin(315°) = −√2/2; cos(45°) = sin(45°) = √2/2.
  const double cos_az_cos_alt = kHalfRoot2 * kHalfRoot2 * z;
  const double sin_az_cos_alt = -kHalfRoot2 * kHalfRoot2 * z;
  const double numerator = 254.0 * kHalfRoot2 - 254.0 * (y * cos_az_cos_alt - x * sin_az_cos_alt);
  const double cang = numerator / std::sqrt(1 + z * z * (x * x + y * y));
  const double value = cang <= 0 ? 1.0 : 1.0 + cang;
  return static_cast<uint8_t>(std::min(255.0, std::floor(value + 0.5)));
}

}  // namespace

namespace {

// gdaldem's shade of the point at column c, row r of the heights z (NaN: none), columns × rows,
// at the raster's edges or beside a point without a height. z holds three rows, row k at
// (k mod 3) × columns: r's and those beside it.
uint8_t EdgeShade(const std::vector<double>& z, int64_t columns, int64_t rows, int64_t c, int64_t r,
                  double spacing) {
  const auto h = [&](int64_t cc, int64_t rr) {
    return z[static_cast<size_t>((rr % 3) * columns + cc)];
  };
  const auto has = [&](int64_t cc, int64_t rr) { return !std::isnan(h(cc, rr)); };
  double w[9];
  bool whole = true;
  // gdaldem: in the first and last rows, the columns beyond the edges are the edge's own, and the
  // row beyond is made by Beyond; in the rows between, the column beyond is.
  const bool edge_row = r == 0 || r == rows - 1;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      int64_t cc = c + dc, rr = r + dr;
      double value = 0;
      bool known = true;
      if (edge_row) {
        cc = std::clamp<int64_t>(cc, 0, columns - 1);
      }
      const bool row_out = rr < 0 || rr >= rows, column_out = cc < 0 || cc >= columns;
      if (row_out) {
        const int64_t in = rr < 0 ? 0 : rows - 1, next = rr < 0 ? 1 : rows - 2;
        known = has(cc, in) && has(cc, next);
        value = known ? Beyond(h(cc, in), h(cc, next)) : 0;
      } else if (column_out) {
        const int64_t in = cc < 0 ? 0 : columns - 1, next = cc < 0 ? 1 : columns - 2;
        known = has(in, rr) && has(next, rr);
        value = known ? Beyond(h(in, rr), h(next, rr)) : 0;
      } else {
        known = has(cc, rr);
        value = known ? h(cc, rr) : 0;
      }
      w[(dr + 1) * 3 + (dc + 1)] = known ? value : std::nan("");
      whole = whole && known;
    }
  }
  if (!whole) {
    // gdaldem -compute_edges: a neighbour with no height takes the point's own.
    for (double& value : w) {
      value = std::isnan(value) ? h(c, r) : value;
    }
  }
  return ShadeOf(w, spacing);
}

}  // namespace

std::vector<uint8_t> Hillshade(const HeightRaster& raster, double spacing) {
  const View& view = raster.view();
  const int64_t columns = view.columns, rows = view.rows;
  std::vector<uint8_t> shade(static_cast<size_t>(columns * rows), 0);
  if (columns < 2 || rows < 2) {
    return shade;
  }
  // The heights three rows at a time (NaN: none), row k in slot k mod 3.
  std::vector<double> z(static_cast<size_t>(3 * columns));
  const auto fill = [&](int64_t r) {
    for (int64_t c = 0; c < columns; ++c) {
      z[static_cast<size_t>((r % 3) * columns + c)] =
          raster.KindAt(c, r) == PointKind::kHeight ? raster.HeightAt(c, r) : std::nan("");
    }
  };
  fill(0);
  fill(1);
  for (int64_t r = 0; r < rows; ++r) {
    if (r >= 1 && r + 1 < rows) {
      fill(r + 1);
    }
    const auto row = [&](int64_t k) { return static_cast<size_t>((k % 3) * columns); };
    for (int64_t c = 0; c < columns; ++c) {
      const size_t at = row(r) + static_cast<size_t>(c);
      if (std::isnan(z[at])) {
        continue;
      }
      // Inside, with all eight neighbours: the window as it is.
      if (r > 0 && r < rows - 1 && c > 0 && c < columns - 1) {
        const size_t up = row(r - 1) + static_cast<size_t>(c);
        const size_t down = row(r + 1) + static_cast<size_t>(c);
        const double w[9] = {z[up - 1], z[up],       z[up + 1], z[at - 1],  z[at],
                             z[at + 1], z[down - 1], z[down],   z[down + 1]};
        if (std::none_of(std::begin(w), std::end(w), [](double v) { return std::isnan(v); })) {
          shade[static_cast<size_t>(r * columns + c)] = ShadeOf(w, spacing);
          continue;
        }
      }
      shade[static_cast<size_t>(r * columns + c)] = EdgeShade(z, columns, rows, c, r, spacing);
    }
  }
  return shade;
}

scene::Rgb Tint(double height, double low, double high) {
  struct Stop {
    double at;
    double r, g, b;
  };
  constexpr Stop kStops[] = {{0.0, 56, 118, 62},
                             {0.3, 150, 190, 100},
                             {0.55, 238, 224, 150},
                             {0.8, 176, 132, 90},
                             {1.0, 250, 250, 245}};
  const double t = high > low ? std::clamp((height - low) / (high - low), 0.0, 1.0) : 0.5;
  size_t i = 0;
  while (i + 2 < std::size(kStops) && t > kStops[i + 1].at) {
    ++i;
  }
  const Stop& a = kStops[i];
  const Stop& b = kStops[i + 1];
  const double f = (t - a.at) / (b.at - a.at);
  const auto mix = [&](double x, double y) {
    return static_cast<uint8_t>(std::floor(x + (y - x) * f + 0.5));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

namespace {

// A byte of a colour darkened or lit by shade, as Shaded does it.
uint8_t Lit(uint8_t byte, uint8_t shade) {
  // A flat point's shade is 1 + 254 × sin 45°, 180.6: it leaves the colour as it is.
  const double factor = static_cast<double>(shade) / (1 + 254 * kHalfRoot2);
  return static_cast<uint8_t>(std::clamp(std::floor(byte * factor + 0.5), 0.0, 255.0));
}

}  // namespace

scene::Rgb Shaded(scene::Rgb colour, uint8_t shade) {
  return {Lit(colour.r, shade), Lit(colour.g, shade), Lit(colour.b, shade)};
}

std::vector<uint8_t> Colours(const HeightRaster& raster, const std::vector<uint8_t>& shade,
                             Look look, double low, double high,
                             const std::vector<scene::Rgb>* texture,
                             const std::vector<uint8_t>* textured) {
  const View& view = raster.view();
  // Shaded, a byte of colour by a shade at a time: lit[shade × 256 + byte].
  std::vector<uint8_t> lit(256 * 256);
  for (unsigned s = 0; s < 256; ++s) {
    for (unsigned c = 0; c < 256; ++c) {
      lit[s * 256 + c] = Lit(static_cast<uint8_t>(c), static_cast<uint8_t>(s));
    }
  }
  const auto shaded = [&](scene::Rgb colour, uint8_t by) -> scene::Rgb {
    const uint8_t* row = lit.data() + size_t{by} * 256;
    return {row[colour.r], row[colour.g], row[colour.b]};
  };
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(view.columns * view.rows * 3));
  for (int64_t r = 0; r < view.rows; ++r) {
    for (int64_t c = 0; c < view.columns; ++c) {
      const size_t index = static_cast<size_t>(r * view.columns + c);
      scene::Rgb colour = kNothing;
      switch (raster.KindAt(c, r)) {
        case PointKind::kNone:
          break;
        case PointKind::kNoData:
          colour = kNoDataColour;
          break;
        case PointKind::kNotRead:
          colour = (c + r) % 6 < 2 ? kNotReadLine : kNotReadGround;
          break;
        case PointKind::kHeight:
          if (look == Look::kShade) {
            colour = {shade[index], shade[index], shade[index]};
          } else if (look == Look::kTexture && texture != nullptr && (*textured)[index] != 0) {
            colour = shaded((*texture)[index], shade[index]);
          } else {
            colour = shaded(Tint(raster.HeightAt(c, r), low, high), shade[index]);
          }
          break;
      }
      rgb.push_back(colour.r);
      rgb.push_back(colour.g);
      rgb.push_back(colour.b);
    }
  }
  return rgb;
}

}  // namespace terrainmap::surface
