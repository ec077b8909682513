// Setting text: characters decoded from UTF-8, each glyph's outline read with stb_truetype (its
// own copy compiled here alone, its functions private to this file) and flattened to straight
// lines in integers.
#include "terrainmap/picture/png/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "terrainmap/picture/png/outlines.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace terrainmap::png {

namespace {

// The pen's position along the line, in 1/65536 of a pixel.
constexpr int64_t kPen = 65536;
// A curve is drawn as straight lines no further than this from it (1/10 of a pixel).
constexpr int64_t kFlatness = kOne / 10;

// The next character of text from *at on; a byte that starts none reads as U+FFFD.
char32_t NextCharacter(std::string_view text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  const size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
  char32_t code = length == 1   ? lead
                  : length == 2 ? lead & 0x1F
                  : length == 3 ? lead & 0x0F
                                : lead & 0x07;
  bool whole = length > 0 && *at + length <= text.size();
  for (size_t i = 1; whole && i < length; ++i) {
    whole = (byte(*at + i) & 0xC0) == 0x80;
    code = code << 6 | (byte(*at + i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!whole || code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    *at += 1;
    return 0xFFFD;
  }
  *at += length;
  return code;
}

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

}  // namespace

struct Typesetter::Fonts {
  Faces* faces;
  std::array<std::optional<stbtt_fontinfo>, kFaces> info;

  const stbtt_fontinfo& Info(Face face) {
    std::optional<stbtt_fontinfo>& font = info[static_cast<size_t>(face)];
    if (!font) {
      font.emplace();
      stbtt_InitFont(&*font, faces->Data(face).data(), 0);
    }
    return *font;
  }
  // The face's units to the em, from its head table.
  int64_t UnitsPerEm(Face face) {
    const stbtt_fontinfo& font = Info(face);
    return font.data[font.head + 18] << 8 | font.data[font.head + 19];
  }
  int Glyph(Face face, char32_t code) {
    return stbtt_FindGlyphIndex(&Info(face), static_cast<int>(code));
  }
};

Typesetter::Typesetter(Faces* faces) : fonts_(std::make_unique<Fonts>(Fonts{faces, {}})) {}

Typesetter::~Typesetter() = default;

Typesetter::From Typesetter::FaceOf(char32_t code, bool bold) {
  const Face face = bold ? Face::kSansBold : Face::kSans;
  if (fonts_->Glyph(face, code) != 0) {
    return bold ? From::kSansBold : From::kSans;
  }
  return fonts_->Glyph(Face::kFallback, code) != 0 ? From::kFallback : From::kBox;
}

SetLine Typesetter::Set(std::string_view text, int size, bool bold) {
  SetLine line;
  int64_t pen = 0;
  int last_face = -1;  // of the last glyph, for its kerning with the next; -1 for none
  int last_glyph = 0;
  for (size_t at = 0; at < text.size();) {
    const char32_t code = NextCharacter(text, &at);
    const From from = FaceOf(code, bold);
    if (from == From::kBox) {
      // A box as wide as a digit: 0.4 of the em inside 0.6 of advance, 0.7 of it high.
      const int64_t x = DivRound(pen, kPen / kOne) + size * kOne / 10;
      const Shape box = RectStroke(x, -size * kOne * 7 / 10, x + size * kOne * 4 / 10, 0,
                                   std::max<int64_t>(kOne, size * kOne / 13));
      line.shape.insert(line.shape.end(), box.begin(), box.end());
      pen += size * kPen * 6 / 10;
      last_face = -1;
      continue;
    }
    const Face face = from == From::kSans       ? Face::kSans
                      : from == From::kSansBold ? Face::kSansBold
                                                : Face::kFallback;
    const stbtt_fontinfo& font = fonts_->Info(face);
    const int64_t units = fonts_->UnitsPerEm(face);
    const int glyph = fonts_->Glyph(face, code);
    const auto scaled = [&](int64_t value) { return DivRound(value * size * kPen, units); };
    if (last_face == static_cast<int>(face)) {
      pen += scaled(stbtt_GetGlyphKernAdvance(&font, last_glyph, glyph));
    }
    const auto point = [&](int64_t x, int64_t y) {
      return Point{DivRound(pen + scaled(x), kPen / kOne), -DivRound(scaled(y), kPen / kOne)};
    };
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&font, glyph, &vertices);
    Contour contour;
    for (int i = 0; i < count; ++i) {
      const stbtt_vertex& v = vertices[i];
      const Point end = point(v.x, v.y);
      if (v.type == STBTT_vmove) {
        if (contour.size() >= 3) {
          line.shape.push_back(std::move(contour));
        }
        contour = {end};
      } else if (v.type == STBTT_vline || contour.empty()) {
        contour.push_back(end);
      } else if (v.type == STBTT_vcurve) {
        AddCurve(contour.back(), point(v.cx, v.cy), std::nullopt, end, &contour);
      } else {
        AddCurve(contour.back(), point(v.cx, v.cy), point(v.cx1, v.cy1), end, &contour);
      }
    }
    if (contour.size() >= 3) {
      line.shape.push_back(std::move(contour));
    }
    stbtt_FreeShape(&font, vertices);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
    pen += scaled(advance);
    last_face = static_cast<int>(face);
    last_glyph = glyph;
  }
  line.advance = DivRound(pen, kPen / kOne);
  return line;
}

}  // namespace terrainmap::png
