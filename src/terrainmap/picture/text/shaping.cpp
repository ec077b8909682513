// Shaping: canonical composition, and Arabic joining by the letters' joining types.
#include "terrainmap/picture/text/shaping.h"

#include "terrainmap/picture/text/unicode.h"

namespace terrainmap::text {
namespace {

bool IsAlef(char32_t c) {
  return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

// Whether a letter of joining type t joins the letter before it, or the one after it.
bool JoinsBefore(Joining t) {
  return t == Joining::kDual || t == Joining::kRight || t == Joining::kCausing;
}
bool JoinsAfter(Joining t) {
  return t == Joining::kDual || t == Joining::kLeft || t == Joining::kCausing;
}

// The marks composed into the characters before them.
void Compose(Shaped* shaped, const HasGlyph& has_glyph) {
  size_t base = SIZE_MAX;
  for (size_t i = 0; i < shaped->shown.size(); ++i) {
    const char32_t c = shaped->shown[i];
    const char32_t composed = base == SIZE_MAX ? 0 : Composed(shaped->shown[base], c);
    if (composed != 0 && has_glyph(composed)) {
      shaped->shown[base] = composed;
      shaped->dropped[i] = true;
    } else if (BidiClass(c) != Bidi::kNSM) {
      base = i;
    }
  }
}

// The index of the next character from i on (i included) that is not transparent, going by
// step; SIZE_MAX for none.
size_t Letter(const std::u32string& text, size_t i, int step) {
  for (; i < text.size(); i += static_cast<size_t>(step)) {
    if (JoiningType(text[i]) != Joining::kTransparent) {
      return i;
    }
  }
  return SIZE_MAX;
}

void Join(Shaped* shaped, const HasGlyph& has_glyph) {
  const std::u32string written = shaped->shown;
  for (size_t i = 0; i < written.size(); ++i) {
    const Joining type = JoiningType(written[i]);
    if (shaped->dropped[i] || type == Joining::kNone || type == Joining::kTransparent) {
      continue;
    }
    const size_t before = i == 0 ? SIZE_MAX : Letter(written, i - 1, -1);
    size_t after = Letter(written, i + 1, 1);
    const bool joins_before =
        JoinsBefore(type) && before != SIZE_MAX && JoinsAfter(JoiningType(written[before]));
    const bool ligature = written[i] == 0x0644 && after == i + 1 && IsAlef(written[after]);
    const char32_t second = ligature ? written[after] : 0;
    if (ligature) {
      after = Letter(written, after + 1, 1);
    }
    const Joining last = ligature ? JoiningType(second) : type;
    const bool joins_after =
        JoinsAfter(last) && after != SIZE_MAX && JoinsBefore(JoiningType(written[after]));
    const Form form = joins_before && joins_after ? Form::kMedial
                      : joins_before              ? Form::kFinal
                      : joins_after               ? Form::kInitial
                                                  : Form::kIsolated;
    const char32_t shown = PresentationForm(written[i], second, form);
    if (shown != 0 && has_glyph(shown)) {
      shaped->shown[i] = shown;
      if (ligature) {
        shaped->dropped[i + 1] = true;
      }
    }
  }
}

}  // namespace

Shaped Shape(std::u32string_view text, const HasGlyph& has_glyph) {
  Shaped shaped{std::u32string(text), std::vector<bool>(text.size(), false)};
  Compose(&shaped, has_glyph);
  Join(&shaped, has_glyph);
  return shaped;
}

}  // namespace terrainmap::text
