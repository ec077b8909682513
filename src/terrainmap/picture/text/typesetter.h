// A line of text set in the embedded faces: its characters shaped as their scripts write them
// (shaping.h), ordered as the bidirectional algorithm orders a line (bidi.h), each drawn in the
// first face that has it: DejaVu Sans (its Bold for bold text), then Droid Sans Fallback; a
// character neither has as a box. The same measure sizes the picture's layout and places the
// PNG's glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "terrainmap/picture/text/fonts.h"

namespace terrainmap::text {

// Positions along a line, in 1/65536 of a pixel.
inline constexpr int64_t kPen = 65536;

// The face a character is drawn in (none: a box).
enum class From { kSans, kSansBold, kFallback, kBox };

// A glyph of a line: its face, its index there, and where its origin lies along the line.
struct Glyph {
  From from = From::kBox;
  int index = 0;
  int64_t x = 0;
};

// A line set: its glyphs from left to right, and how far it reaches along its baseline.
struct SetLine {
  std::vector<Glyph> glyphs;
  int64_t advance = 0;
};

// A point of a glyph's outline, in its face's units with y upwards: a move to x, y, which starts
// a contour; a line to it; a quadratic curve to it through cx, cy; a cubic one through cx, cy
// and cx1, cy1.
struct Vertex {
  enum class Kind { kMove, kLine, kCurve, kCubic };
  Kind kind = Kind::kMove;
  int x = 0, y = 0, cx = 0, cy = 0, cx1 = 0, cy1 = 0;
};

class Typesetter {
 public:
  // faces must outlive the typesetter; a face is inflated only when a text needs it.
  explicit Typesetter(Faces* faces);
  ~Typesetter();

  // text (UTF-8; a byte that is no part of a character reads as U+FFFD) size pixels to the em,
  // bold or regular, unhinted: its glyphs with their kerning within a face, a combining mark
  // where the face puts it, the characters that are not drawn (controls of direction, joiners)
  // left out.
  SetLine Set(std::string_view text, int size, bool bold);
  // How far the line reaches, in pixels.
  double Width(std::string_view text, int size, bool bold);

  // The face text's character code is drawn in.
  From FaceOf(char32_t code, bool bold);
  // The outline of a glyph of a face other than the box, and the face's units to the em.
  std::vector<Vertex> Outline(From from, int index);
  int64_t UnitsPerEm(From from);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// The next character of UTF-8 text from *at on; a byte that starts none reads as U+FFFD.
char32_t NextCharacter(std::string_view text, size_t* at);

}  // namespace terrainmap::text
