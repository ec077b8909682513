// Characters as the script writes them, before the line is ordered: combining marks composed with
// the character they mark, and Arabic letters joined, where the font has the composed character
// or the letter's form, as a shaping renderer draws them with the same font.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace terrainmap::text {

// Whether the font draws a character.
using HasGlyph = std::function<bool(char32_t)>;

// A line's characters in the order written, each to be drawn as shown[i], or not at all where
// dropped[i] (a mark composed into the character before it, an alef joined into the lam before
// it).
struct Shaped {
  std::u32string shown;
  std::vector<bool> dropped;
};

// Shapes text: each combining mark composed with the character before it where the two compose
// canonically and the font has the result; each Arabic letter in its isolated, final, initial or
// medial form by the letters it joins (across marks), lam and alef as their ligature, where the
// font has the form.
Shaped Shape(std::u32string_view text, const HasGlyph& has_glyph);

}  // namespace terrainmap::text
