// Reading a grid's value by the rule: sign, digits and a point, through std::from_chars.
#include "terrainmap/terrain/grid_number.h"

#include <charconv>

namespace terrainmap::surface {
namespace {

// Folds only ASCII capitals, leaving every other byte as it is.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares text case-blind against word, which must already be lowercase: "NaN" matches "nan", and
// texts of different length never match.
bool IsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != word[i]) {
      return false;
    }
  }
  return true;
}

// What a text that breaks the rule is most likely meant as.
NumberKind Misread(std::string_view text) {
  std::string_view bare = text;
  if (!bare.empty() && (bare[0] == '-' || bare[0] == '+')) {
    bare.remove_prefix(1);
  }
  if (IsWord(bare, "nan") || IsWord(bare, "inf") || IsWord(bare, "infinity")) {
    return NumberKind::kNotANumber;
  }
  // Walks the unsigned text, allowing digits, points, commas after a digit and a single e or E
  // after a digit (skipping one sign after it); any other character makes it kOther.
  bool digit = false, comma = false, exponent = false;
  for (size_t i = 0; i < bare.size(); ++i) {
    const char c = bare[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == ',' && digit) {
      comma = true;
    } else if ((c == 'e' || c == 'E') && digit && !exponent) {
      exponent = true;
      if (i + 1 < bare.size() && (bare[i + 1] == '-' || bare[i + 1] == '+')) {
        ++i;
      }
    } else if (c != '.') {
      return NumberKind::kOther;
    }
  }
  if (!digit) {
    return NumberKind::kOther;
  }
  // A comma outranks an exponent: "1,5e3" is kComma, "2.5E-2" is kExponent, and "3.5" with no
  // comma or exponent falls to kOther.
  return comma ? NumberKind::kComma : exponent ? NumberKind::kExponent : NumberKind::kOther;
}

}  // namespace

NumberKind ReadNumber(std::string_view text, double* value) {
  std::string_view digits = text;
  // The sign is taken off before parsing and applied afterwards, since std::from_chars rejects a
  // leading '+'.
  const bool minus = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '+' || minus)) {
    digits.remove_prefix(1);
  }
  bool any_digit = false;
  int points = 0;
  for (const char c : digits) {
    if (c >= '0' && c <= '9') {
      any_digit = true;
    } else if (c == '.') {
      ++points;
    } else {
      return Misread(text);
    }
  }
  // Empty text, a lone sign, "." or "1.2.3" go to Misread for a reason.
  if (!any_digit || points > 1) {
    return Misread(text);
  }
  double read = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), read, std::chars_format::fixed);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return NumberKind::kOther;  // a number too large for a double
  }
  *value = minus ? -read : read;
  return NumberKind::kNumber;
}

// The phrases follow the value in a finding; kOther, and any kind not listed, ends with the plain
// "is not a number".
std::string_view WhyNotNumber(NumberKind kind) {
  switch (kind) {
    case NumberKind::kNumber:
      return "";
    case NumberKind::kNotANumber:
      return "is not a number (write a number, and name it NODATA_value where there is no data)";
    case NumberKind::kComma:
      return "has a decimal comma, where the reading program reads a point";
    case NumberKind::kExponent:
      return "has an exponent: write it in plain decimals";
    case NumberKind::kOther:
      break;
  }
  return "is not a number";
}

}  // namespace terrainmap::surface
