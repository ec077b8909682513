// Lines of text as shapes, in the embedded faces: each character from the first face that has
// it, DejaVu Sans (its Bold for bold text), then Droid Sans Fallback; a character neither has
// as a box.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "terrainmap/picture/png/fonts.h"
#include "terrainmap/picture/png/raster.h"

namespace terrainmap::png {

// A line of text set: its outline, from its start on its baseline at 0, 0, and how far it
// reaches along the baseline (its advance), in 1/256 of a pixel.
struct SetLine {
  Shape shape;
  int64_t advance = 0;
};

class Typesetter {
 public:
  // faces must outlive the typesetter; a face is inflated only when a text needs it.
  explicit Typesetter(Faces* faces);
  ~Typesetter();

  // text (UTF-8; a byte that is no part of a character reads as U+FFFD) size pixels to the em,
  // bold or regular, unhinted, its kerning applied between characters of one face.
  SetLine Set(std::string_view text, int size, bool bold);

  // The face text's character code is drawn in (none: a box).
  enum class From { kSans, kSansBold, kFallback, kBox };
  From FaceOf(char32_t code, bool bold);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace terrainmap::png
