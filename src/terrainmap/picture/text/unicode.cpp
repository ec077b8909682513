// Looking up the tables made at build time (unicode_tables.h, in the build folder).
#include "terrainmap/picture/text/unicode.h"

#include <algorithm>
#include <iterator>

namespace terrainmap::text {
namespace {

// A property's value from first on, up to the next run's first.
struct Run {
  // The tables must list runs in ascending order of first, which the binary search in ValueOf
  // relies on.
  uint32_t first;
  int value;
};
// kMirrors must be sorted by from for the binary search in Mirrored; kBrackets is scanned linearly
// in both directions.
struct Pair {
  uint32_t from, to;
};
// form holds Form's numbering as an int, and second is 0 for a letter standing alone.
struct FormEntry {
  uint32_t letter, second;
  int form;
  uint32_t shown;
};
struct Composition {
  uint32_t first, second, composed;
};

#include "unicode_tables.h"

template <size_t N>
int ValueOf(const Run (&runs)[N], char32_t c) {
  // upper_bound finds the first run starting above c, so the run before it is the one holding c.
  // With runs starting at 0x00 and 0x41, c = 0x42 lands past the second run and takes its value.
  const auto after =
      std::upper_bound(std::begin(runs), std::end(runs), static_cast<uint32_t>(c),
                       [](uint32_t code, const Run& run) { return code < run.first; });
  // A code below the first run's first gets 0, which is kL or kNone once cast.
  return after == std::begin(runs) ? 0 : std::prev(after)->value;
}

}  // namespace

Bidi BidiClass(char32_t c) {
  // The cast holds only while the build-time numbering matches the enum's order.
  return static_cast<Bidi>(ValueOf(kBidiClasses, c));
}

Joining JoiningType(char32_t c) {
  return static_cast<Joining>(ValueOf(kJoiningTypes, c));
}

char32_t Mirrored(char32_t c) {
  const auto at =
      std::lower_bound(std::begin(kMirrors), std::end(kMirrors), c,
                       [](const Pair& pair, char32_t code) { return pair.from < code; });
  return at != std::end(kMirrors) && at->from == c ? at->to : c;
}

char32_t ClosingOf(char32_t c) {
  const auto at = std::find_if(std::begin(kBrackets), std::end(kBrackets),
                               [&](const Pair& pair) { return pair.from == c; });
  return at == std::end(kBrackets) ? 0 : at->to;
}

char32_t OpeningOf(char32_t c) {
  const auto at = std::find_if(std::begin(kBrackets), std::end(kBrackets),
                               [&](const Pair& pair) { return pair.to == c; });
  return at == std::end(kBrackets) ? 0 : at->from;
}

char32_t PresentationForm(char32_t letter, char32_t second, text::Form form) {
  // All three fields must match exactly. A lam with no alef after it is looked up with second 0.
  const auto at = std::find_if(std::begin(kForms), std::end(kForms), [&](const FormEntry& each) {
    return each.letter == letter && each.second == second && each.form == static_cast<int>(form);
  });
  return at == std::end(kForms) ? 0 : at->shown;
}

char32_t Composed(char32_t first, char32_t second) {
  const auto at =
      std::find_if(std::begin(kCompositions), std::end(kCompositions),
                   [&](const Composition& c) { return c.first == first && c.second == second; });
  return at == std::end(kCompositions) ? 0 : at->composed;
}

}  // namespace terrainmap::text
