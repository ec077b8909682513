// How many columns text takes where an East Asian wide character takes two: in a console, and
// beside Latin letters in a picture.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// Whether c is an East Asian wide character: Hangul, the CJK ideographs, kana and their
// punctuation, the full-width forms.
constexpr bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// The columns of the UTF-8 character whose first byte is text[at]: 2 for a wide one, 1 for
// another, 0 for a byte that only continues a character.
constexpr size_t ColumnsAt(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if ((lead & 0xC0) == 0x80) {
    return 0;
  }
  if (lead < 0xE0 || at + 2 >= text.size()) {
    return 1;
  }
  const char32_t c = lead >= 0xF0
                         ? 0x20000  // beyond the Basic Multilingual Plane: wide ideographs
                         : (char32_t{lead & 0x0Fu} << 12) |
                               (char32_t{static_cast<unsigned char>(text[at + 1]) & 0x3Fu} << 6) |
                               (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
  return IsWide(c) ? 2 : 1;
}

// The columns of UTF-8 text.
constexpr size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    columns += ColumnsAt(text, at);
  }
  return columns;
}

}  // namespace text
