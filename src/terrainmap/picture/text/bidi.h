// The order a line of text is drawn in, by the Unicode Bidirectional Algorithm (UAX #9) for a
// paragraph whose direction is left to right, as an SVG renderer orders a text of the SVG's
// default direction.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace terrainmap::text {

// The resolved embedding level of each character of a line: explicit embeddings, overrides and
// isolates (rules X1 to X10), weak and neutral types with paired brackets (W1 to W7, N0 to N2),
// implicit levels (I1, I2) and the blanks at the line's end (L1). A character that X9 removes
// (an embedding's control, a boundary neutral) takes the level of the one before it.
std::vector<uint8_t> Levels(std::u32string_view text);

// The characters' indices from left to right as they are drawn, by their levels (L2), each
// combining mark of a right-to-left run kept after the character it marks (L3).
std::vector<size_t> VisualOrder(std::u32string_view text, const std::vector<uint8_t>& levels);

}  // namespace terrainmap::text
