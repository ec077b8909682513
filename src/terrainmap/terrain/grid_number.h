// The one rule a value of an elevation grid is read by, and the words for what breaks it.
#pragma once

#include <string_view>

namespace terrainmap::surface {

// What a value's text is, by the rule: an optional sign, then digits with at most one decimal
// point among or around them (12, -3.5, +0.25, 7., .5), at least one digit; nothing else.
enum class NumberKind {
  kNumber,
  kNotANumber,  // nan or inf, in any letter case, signed or not
  kComma,       // a decimal comma (1,5)
  kExponent,    // an exponent (1e3, 2.5E-2)
  kOther,       // anything else
};

// Reads text by the rule into *value (left as it was unless kNumber). Fast: std::from_chars.
NumberKind ReadNumber(std::string_view text, double* value);

// Why text is not a number by the rule ("has a decimal comma"), after the value in a finding;
// "" for kNumber.
std::string_view WhyNotNumber(NumberKind kind);

}  // namespace terrainmap::surface
