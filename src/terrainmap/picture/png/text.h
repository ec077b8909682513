// Lines of text as shapes: the glyphs a typesetter sets (text/typesetter.h), their outlines
// flattened to straight lines in integers; a character no face has as a box.
#pragma once

#include <cstdint>
#include <string_view>

#include "terrainmap/picture/png/raster.h"
#include "terrainmap/picture/text/typesetter.h"

namespace terrainmap::png {

// A line of text set: its outline, from its start on its baseline at 0, 0, and how far it
// reaches along the baseline (its advance), in 1/256 of a pixel.
struct SetLine {
  Shape shape;
  int64_t advance = 0;
};

// text (UTF-8) set by typesetter size pixels to the em, bold or regular.
SetLine SetText(text::Typesetter* typesetter, std::string_view text, int size, bool bold);

}  // namespace terrainmap::png
