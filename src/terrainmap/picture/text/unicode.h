// The Unicode properties the picture's text layout reads, from tables made at build time from
// ICU (make_tables.cpp).
#pragma once

#include <cstdint>

namespace terrainmap::text {

// A character's bidirectional class, numbered as ICU numbers them.
enum class Bidi : uint8_t {
  kL,
  kR,
  kEN,
  kES,
  kET,
  kAN,
  kCS,
  kB,
  kS,
  kWS,
  kON,
  kLRE,
  kLRO,
  kAL,
  kRLE,
  kRLO,
  kPDF,
  kNSM,
  kBN,
  kFSI,
  kLRI,
  kRLI,
  kPDI
};
Bidi BidiClass(char32_t c);

// The character that mirrors c where a right-to-left text draws it (')' for '('), or c itself.
char32_t Mirrored(char32_t c);

// The closing bracket of an opening one c, or 0 when c opens none; the opening bracket of a
// closing one c, or 0 when c closes none.
char32_t ClosingOf(char32_t c);
char32_t OpeningOf(char32_t c);

// How an Arabic (or Syriac, N'Ko...) character joins its neighbours, numbered as ICU numbers
// them: none, joins those beside it without a form of its own (tatweel, the zero width joiner),
// both sides, the left (the following letter's side in a right-to-left text) or the right (the
// preceding letter's), or transparent (a mark, which the letters join across).
enum class Joining : uint8_t { kNone, kCausing, kDual, kLeft, kRight, kTransparent };
Joining JoiningType(char32_t c);

// The presentation form of letter (followed by second, 0 for none: lam with alef) isolated,
// final, initial or medial; 0 when there is none.
enum class Form : uint8_t { kIsolated, kFinal, kInitial, kMedial };
char32_t PresentationForm(char32_t letter, char32_t second, Form form);

// The character that first followed by second composes canonically, or 0 when they compose none.
char32_t Composed(char32_t first, char32_t second);

}  // namespace terrainmap::text
