// Setting a line: characters decoded from UTF-8, shaped, ordered, and each glyph's metrics read
// with stb_truetype (its own copy compiled here alone, its functions private to this file).
#include "terrainmap/picture/text/typesetter.h"

#include <array>
#include <optional>
#include <string>

#include "terrainmap/picture/text/bidi.h"
#include "terrainmap/picture/text/shaping.h"
#include "terrainmap/picture/text/unicode.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace terrainmap::text {
namespace {

// a / b rounded to the nearest, halves away from zero; b above 0.
int64_t DivRound(int64_t a, int64_t b) {
  // Rounds half away from zero by adding half of b before truncating, with the sign handled apart:
  // 5 / 2 gives (5 + 1) / 2 = 3, and -5 / 2 gives -3. The half is b / 2 truncated, so for b = 3
  // and a = 4 the result is (4 + 1) / 3 = 1.
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Whether a character is drawn at all: the controls of direction, the joiners and other
// characters that only steer the text are not.
bool Drawn(char32_t c) {
  // The left-to-right, right-to-left and Arabic letter marks (U+200E, U+200F, U+061C) are tested
  // by code point, so they are left out whatever class the table gives them.
  const Bidi t = BidiClass(c);
  return !(t == Bidi::kBN || t == Bidi::kLRE || t == Bidi::kRLE || t == Bidi::kLRO ||
           t == Bidi::kRLO || t == Bidi::kPDF || t == Bidi::kLRI || t == Bidi::kRLI ||
           t == Bidi::kFSI || t == Bidi::kPDI || c == 0x200E || c == 0x200F || c == 0x061C);
}

// kBox maps to the fallback face too, so a caller must rule out the box before reading a face; Set
// does this, and Outline expects a face other than the box.
Face FaceIn(From from) {
  return from == From::kSans       ? Face::kSans
         : from == From::kSansBold ? Face::kSansBold
                                   : Face::kFallback;
}

}  // namespace

// *at must be below text.size(), since the lead byte is read unchecked. Continuation bytes, 0xC0
// and 0xC1, and leads from 0xF5 up give length 0 and so read as U+FFFD.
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
  // A sequence cut off by the end of the text is not whole.
  bool whole = length > 0 && *at + length <= text.size();
  for (size_t i = 1; whole && i < length; ++i) {
    // The loop stops at the first byte that is not a continuation. The failure path then advances
    // one byte only, so the next call starts again on that byte.
    whole = (byte(*at + i) & 0xC0) == 0x80;
    code = code << 6 | (byte(*at + i) & 0x3F);
  }
  // Indexed by length, this table gives the least code each length may carry, which rejects
  // overlong forms: E0 80 80 decodes to 0, below 0x800, and reads as U+FFFD. F4 90 80 80 gives
  // 0x110000 and is rejected as well.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!whole || code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    *at += 1;
    return 0xFFFD;
  }
  *at += length;
  return code;
}

// Holds one lazily filled stbtt_fontinfo per Face. Each one points into the bytes from
// faces->Data, which is why faces must outlive the typesetter.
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
  int Glyph(Face face, char32_t code) {
    // stb_truetype returns glyph index 0 when the font has no glyph for the code, and callers read
    // 0 as absent.
    return stbtt_FindGlyphIndex(&Info(face), static_cast<int>(code));
  }
};

Typesetter::Typesetter(Faces* faces) : fonts_(std::make_unique<Fonts>(Fonts{faces, {}})) {}

Typesetter::~Typesetter() = default;

// The regular or bold face is tried first, then the fallback. The fallback has no bold, so bold
// text falls back to the same face as regular text.
From Typesetter::FaceOf(char32_t code, bool bold) {
  const Face face = bold ? Face::kSansBold : Face::kSans;
  if (fonts_->Glyph(face, code) != 0) {
    return bold ? From::kSansBold : From::kSans;
  }
  return fonts_->Glyph(Face::kFallback, code) != 0 ? From::kFallback : From::kBox;
}

int64_t Typesetter::UnitsPerEm(From from) {
  const stbtt_fontinfo& font = fonts_->Info(FaceIn(from));
  // Reads unitsPerEm, a big-endian 16-bit field at offset 18 of the font's head table.
  return font.data[font.head + 18] << 8 | font.data[font.head + 19];
}

std::vector<Vertex> Typesetter::Outline(From from, int index) {
  const stbtt_fontinfo& font = fonts_->Info(FaceIn(from));
  stbtt_vertex* vertices = nullptr;
  // stb_truetype allocates the vertices, and stbtt_FreeShape releases them. A glyph without
  // contours, such as a space, gives a count of 0 and an empty outline.
  const int count = stbtt_GetGlyphShape(&font, index, &vertices);
  std::vector<Vertex> outline;
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& v = vertices[i];
    // Any type other than move, line or quadratic curve is taken as cubic.
    const Vertex::Kind kind = v.type == STBTT_vmove    ? Vertex::Kind::kMove
                              : v.type == STBTT_vline  ? Vertex::Kind::kLine
                              : v.type == STBTT_vcurve ? Vertex::Kind::kCurve
                                                       : Vertex::Kind::kCubic;
    outline.push_back({kind, v.x, v.y, v.cx, v.cy, v.cx1, v.cy1});
  }
  stbtt_FreeShape(&font, vertices);
  return outline;
}

SetLine Typesetter::Set(std::string_view text, int size, bool bold) {
  std::u32string codes;
  for (size_t at = 0; at < text.size();) {
    codes += NextCharacter(text, &at);
  }
  // A composed character or presentation form is used when any face has it. The later FaceOf call
  // may then put it in a different face from its neighbours.
  const Shaped shaped = Shape(codes, [&](char32_t c) { return FaceOf(c, bold) != From::kBox; });
  // Levels and visual order come from the decoded characters. Index i still addresses shaped,
  // because shaping keeps one entry per character and flags dropped ones rather than removing
  // them.
  const std::vector<uint8_t> levels = Levels(codes);
  SetLine line;
  int64_t pen = 0;
  Glyph last;  // the glyph before, for its kerning with the next; a box for none
  for (const size_t i : VisualOrder(codes, levels)) {
    const char32_t code = levels[i] % 2 == 1 ? Mirrored(shaped.shown[i]) : shaped.shown[i];
    // Skipped characters leave last untouched, so kerning still pairs the glyphs on either side of
    // a dropped mark or a control.
    if (shaped.dropped[i] || !Drawn(code)) {
      continue;
    }
    const From from = FaceOf(code, bold);
    if (from == From::kBox) {
      // A box as wide as a digit: 0.6 of the em.
      line.glyphs.push_back({From::kBox, 0, pen});
      // For size 10 this is 10 * 65536 * 6 / 10 = 393216, which is 6 px. The reset of last means
      // no kerning follows a box.
      pen += size * kPen * 6 / 10;
      last = {};
      continue;
    }
    const stbtt_fontinfo& font = fonts_->Info(FaceIn(from));
    const int64_t units = UnitsPerEm(from);
    const int glyph = fonts_->Glyph(FaceIn(from), code);
    // Converts font units to 1/65536 px: an advance of 1233 units at 2048 units to the em and size
    // 16 gives 1233 * 16 * 65536 / 2048 = 631296, about 9.63 px.
    const auto scaled = [&](int64_t value) { return DivRound(value * size * kPen, units); };
    // Kerning applies only within one face. last starts as a box, so the first glyph gets none.
    if (last.from == from) {
      pen += scaled(stbtt_GetGlyphKernAdvance(&font, last.index, glyph));
    }
    last = line.glyphs.emplace_back(Glyph{from, glyph, pen});
    // A combining mark stands where the font puts it over the character before, taking no room.
    if (BidiClass(codes[i]) != Bidi::kNSM) {
      int advance = 0, bearing = 0;
      // The left side bearing is not used; the glyph's origin is placed at pen.
      stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
      pen += scaled(advance);
    }
  }
  // The line's advance includes the last glyph's advance and any kerning before it.
  line.advance = pen;
  return line;
}

double Typesetter::Width(std::string_view text, int size, bool bold) {
  // Sets the whole line and then converts from 1/65536 px to pixels.
  return static_cast<double>(Set(text, size, bold).advance) / kPen;
}

}  // namespace terrainmap::text
