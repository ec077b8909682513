// Reading and checking the values of keys.
#include "terrainmap/values.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

#include "format/facts.h"

namespace terrainmap {

// Accepts an optional '-' followed by digits with no leading zero, so "0" passes but "00" and "-0"
// do not; anything else is not plain.
Number ParseWhole(std::string_view text, int64_t* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || negative))) {
    return Number::kNotPlain;
  }
  uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return Number::kNotPlain;
    }
    // Digits stop accumulating once magnitude passes 2^32, which is already past the range, so a
    // long string cannot overflow and still reads as too large or too small.
    if (magnitude <= (uint64_t{1} << 32)) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  // The accepted range is that of a 32-bit int, -2147483648 to 2147483647; -2147483649 is too
  // small.
  if (negative ? magnitude > (uint64_t{1} << 31) : magnitude > (uint64_t{1} << 31) - 1) {
    return negative ? Number::kTooSmall : Number::kTooLarge;
  }
  *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return Number::kOk;
}

// Needs a point with at least one digit on each side, after an optional '-': "1.5" and "-0.25"
// pass, while ".5", "5." and "1" do not.
Number ParseFraction(std::string_view text, double* value) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t point = text.find('.');
  if (point == std::string_view::npos || point == start || point + 1 == text.size()) {
    return Number::kNotPlain;
  }
  size_t significant = 0;  // digits before the point, leading zeros aside
  for (size_t i = start; i < text.size(); ++i) {
    if (i == point) {
      continue;
    }
    if (text[i] < '0' || text[i] > '9') {
      return Number::kNotPlain;
    }
    if (i < point && (significant > 0 || text[i] != '0')) {
      ++significant;
    }
  }
  if (significant > 308) {  // 1e308 is about the largest double
    return start == 1 ? Number::kTooSmall : Number::kTooLarge;
  }
  // Up to 15 digits and 22 decimals, both the digits as an integer and the power of ten are
  // exact doubles, so one division rounds as a full conversion does.
  const size_t decimals = text.size() - point - 1;
  // The digit count is the length less the sign and the point. For example, "-12.50" gives digits
  // 1250 and decimals 2, so 1250 / 100 = 12.5, then negated. Longer texts, or texts with more
  // decimals than kPowersOfTen holds, are converted by from_chars instead.
  if (text.size() - start - 1 <= 15 && decimals < std::size(kPowersOfTen)) {
    int64_t digits = 0;
    for (size_t i = start; i < text.size(); ++i) {
      if (i != point) {
        digits = digits * 10 + (text[i] - '0');
      }
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    *value = start == 1 ? -magnitude : magnitude;
    return Number::kOk;
  }
  // By this point the text is known to be an optional '-', digits, one point and digits, which is
  // a form from_chars parses in full.
  std::from_chars(text.data(), text.data() + text.size(), *value);
  return Number::kOk;
}

namespace {

// The bytes a word is made of: capital letters, digits and _.
constexpr std::array<bool, 256> kWordBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    bytes[static_cast<size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  return bytes;
}();

}  // namespace

// The first byte must be a capital letter, and kWordBytes then admits only capitals, digits and _,
// so "AB_2" passes while "2AB" and "Ab" fail.
bool IsWord(std::string_view text) {
  if (text.empty() || text[0] < 'A' || text[0] > 'Z') {
    return false;
  }
  for (const char c : text) {
    if (!kWordBytes[static_cast<unsigned char>(c)]) {
      return false;
    }
  }
  return true;
}

namespace {

// Turns a parse outcome into its fault text; kNotPlain takes the caller's wording, which differs
// between whole numbers and fractions.
std::string_view NumberFault(Number number, std::string_view not_plain) {
  switch (number) {
    case Number::kOk:
      return "";
    case Number::kTooLarge:
      return "is too large";
    case Number::kTooSmall:
      return "is too small";
    case Number::kNotPlain:
      break;
  }
  return not_plain;
}

}  // namespace

std::string_view ValueFault(ValueType type, std::string_view text, const Names& names,
                            Value* value) {
  // Each type writes its own member of value: whole for counts and integers, fraction for
  // fractions, and edges for ForceEdges.
  switch (type) {
    case ValueType::kCount:
    case ValueType::kPositive:
    case ValueType::kInteger: {
      const Number number = ParseWhole(text, &value->whole);
      if (number != Number::kOk) {
        return NumberFault(number, "is not a plain whole number");
      }
      // A count allows zero and a positive value does not; an integer takes any value ParseWhole
      // accepts.
      if (type == ValueType::kCount && value->whole < 0) {
        return "must not be negative";
      }
      if (type == ValueType::kPositive && value->whole <= 0) {
        return "must be above 0";
      }
      return "";
    }
    case ValueType::kFraction:
    case ValueType::kPositiveFraction: {
      const std::string_view fault = NumberFault(ParseFraction(text, &value->fraction),
                                                 "is not written as digits, a point and digits");
      // This is checked only once the text has parsed, so "0.0" and "-1.0" fail here while ".5"
      // keeps its fault of form.
      if (fault.empty() && type == ValueType::kPositiveFraction && !(value->fraction > 0)) {
        return "must be above 0";
      }
      return fault;
    }
    case ValueType::kPath:
    case ValueType::kFileName:
      // memchr over the view's full size finds a NUL anywhere in the text, not only before a
      // terminator; a path needs nothing more, and a file name is also checked by names.
      if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        return "holds a NUL byte";
      }
      return type == ValueType::kPath ? "" : names.FileNameFault(text);
    case ValueType::kWord:
      return IsWord(text)
                 ? ""
                 : "is not a word in capitals (a capital letter, then capitals, digits or _)";
    case ValueType::kTerrainType:
      // Compared exactly, so case matters.
      return text == "BAJA" || text == "NATIONAL" ? "" : "is neither BAJA nor NATIONAL";
    case ValueType::kForceEdges:
      value->edges = terrain::ParseEdges(text);
      // An edge set of 0 is refused, so an empty set is never accepted.
      return value->edges != 0 ? ""
                               : "is not a set of the letters N, S, E and W, each at most once";
  }
  // Reached only for a type value outside the cases listed above.
  return "is of no known type";
}

}  // namespace terrainmap
