// The values of a description's keys: whether a value's text is of its key's type, and what it
// is then.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "format/facts.h"
#include "terrainmap/names/names.h"
#include "terrainmap/reader/format.h"

namespace terrainmap {

// A value read from its text: the one field its type fills.
struct Value {
  int64_t whole = 0;    // kCount, kPositive, kInteger
  double fraction = 0;  // kFraction
  unsigned edges = 0;   // kForceEdges
};

// A number's verdict: sound, not written as its type is, past the most its type holds (too large
// or, negative, too small), or a fraction nearer 0 than any double but 0.
enum class Number { kOk, kNotPlain, kTooLarge, kTooSmall, kTooNearZero };

// A number read from the start of some bytes: the verdict on it, and where it ends (the first
// byte that can be no part of it).
struct Scanned {
  Number number;
  const char* end;
};

// Reads the whole number that starts at at, no further than end: an optional minus, then 0 or
// digits without a leading zero ("-0" is not plain), within 32 bits, into *value when it is.
inline Scanned ScanWhole(const char* at, const char* end, int64_t* value) {
  const bool negative = at != end && *at == '-';
  at += negative ? 1 : 0;
  const char* const digits = at;
  uint64_t magnitude = 0;  // exact up to 19 digits; more than 10 are past 32 bits anyway
  for (unsigned digit; at != end && (digit = static_cast<unsigned char>(*at) - 0x30u) <= 9; ++at) {
    magnitude = magnitude * 10 + digit;
  }
  if (at == digits || (*digits == '0' && (at - digits > 1 || negative))) {
    return {Number::kNotPlain, at};
  }
  if (at - digits > 10 ||
      (negative ? magnitude > (uint64_t{1} << 31) : magnitude > (uint64_t{1} << 31) - 1)) {
    return {negative ? Number::kTooSmall : Number::kTooLarge, at};
  }
  *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return {Number::kOk, at};
}

// The powers of ten that doubles hold exactly, 1e0 to 1e22.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// ScanFraction for a fraction of more digits than a double holds exactly, written from start
// (its minus, or its first digit) to end, its point at point: read as a full conversion reads it,
// into *value when a double holds it.
Scanned LongFraction(const char* start, const char* point, const char* end, double* value);

// Reads the fraction that starts at at, no further than end: digits, a point and digits, with an
// optional minus; a double, finite and not 0 unless its digits are, into *value when it is.
inline Scanned ScanFraction(const char* at, const char* end, double* value) {
  // The digits before the point and after it, each run in one loop, and the digits as one
  // integer while they fit.
  const char* const start = at;
  const bool negative = at != end && *at == '-';
  at += negative ? 1 : 0;
  const char* const whole = at;
  uint64_t digits = 0;  // exact while 15 digits or fewer
  const auto run = [&] {
    const char* const from = at;
    for (unsigned digit; at != end && (digit = static_cast<unsigned char>(*at) - 0x30u) <= 9;
         ++at) {
      digits = digits * 10 + digit;
    }
    return at != from;
  };
  if (!run() || at == end || *at != '.') {
    return {Number::kNotPlain, at};
  }
  const char* const point = at++;
  if (!run()) {
    return {Number::kNotPlain, at};
  }
  // Up to 15 digits and 22 decimals, both the digits as an integer and the power of ten are
  // exact doubles, so one division rounds as a full conversion does.
  const size_t decimals = static_cast<size_t>(at - point - 1);
  if (at - whole - 1 > 15 || decimals >= std::size(kPowersOfTen)) {
    return LongFraction(start, point, at, value);
  }
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  *value = negative ? -magnitude : magnitude;
  return {Number::kOk, at};
}

// text as a whole number (ScanWhole), all of it.
inline Number ParseWhole(std::string_view text, int64_t* value) {
  const Scanned scanned = ScanWhole(text.data(), text.data() + text.size(), value);
  return scanned.end == text.data() + text.size() ? scanned.number : Number::kNotPlain;
}

// text as a fraction (ScanFraction), all of it.
inline Number ParseFraction(std::string_view text, double* value) {
  const Scanned scanned = ScanFraction(text.data(), text.data() + text.size(), value);
  return scanned.end == text.data() + text.size() ? scanned.number : Number::kNotPlain;
}

// A capital letter, then capital letters, digits and _.
bool IsWord(std::string_view text);

// What is wrong with a number, in words that follow the key's name; not_plain when it is not
// written as its type is; "" when it is sound.
constexpr std::string_view NumberFault(Number number, std::string_view not_plain) {
  return number == Number::kOk            ? ""
         : number == Number::kTooLarge    ? "is too large"
         : number == Number::kTooSmall    ? "is too small"
         : number == Number::kTooNearZero ? "is too near 0 to be a double"
                                          : not_plain;
}

// Whether values of type are whole numbers (ScanWhole), or fractions (ScanFraction).
constexpr bool IsWhole(ValueType type) {
  return type == ValueType::kCount || type == ValueType::kPositive || type == ValueType::kInteger;
}
constexpr bool IsFraction(ValueType type) {
  return type == ValueType::kFraction || type == ValueType::kPositiveFraction;
}

// What is wrong with a whole number of type kType read as number and value; "" when nothing.
template <ValueType kType>
constexpr std::string_view WholeFault(Number number, int64_t value) {
  if (number != Number::kOk) {
    return NumberFault(number, "is not a plain whole number");
  }
  if (kType == ValueType::kCount && value < 0) {
    return "must not be negative";
  }
  return kType == ValueType::kPositive && value <= 0 ? "must be above 0" : "";
}

// What is wrong with a fraction of type kType read as number and value; "" when nothing.
template <ValueType kType>
constexpr std::string_view FractionFault(Number number, double value) {
  if (number != Number::kOk) {
    return NumberFault(number, "is not written as digits, a point and digits");
  }
  return kType == ValueType::kPositiveFraction && !(value > 0) ? "must be above 0" : "";
}

// Reads text as a value of type kType into *value. Returns what is wrong with it, in words that
// follow the key's name ("is not a plain whole number"), or "" when it is sound. Paths and file
// names may hold any byte but NUL, and the caller reports a carriage return, which ends no line,
// before asking; a file name is read in the code page that names reads it in (see
// Names::FileNameFault).
template <ValueType kType>
std::string_view ValueFaultOf(std::string_view text, const Names& names, Value* value) {
  if constexpr (IsWhole(kType)) {
    const Number number = ParseWhole(text, &value->whole);
    return WholeFault<kType>(number, value->whole);
  } else if constexpr (IsFraction(kType)) {
    const Number number = ParseFraction(text, &value->fraction);
    return FractionFault<kType>(number, value->fraction);
  } else if constexpr (kType == ValueType::kPath) {
    return text.find('\0') == std::string_view::npos ? "" : "holds a NUL byte";
  } else if constexpr (kType == ValueType::kFileName) {
    return names.FileNameFault(text);
  } else if constexpr (kType == ValueType::kWord) {
    return IsWord(text)
               ? ""
               : "is not a word in capitals (a capital letter, then capitals, digits or _)";
  } else if constexpr (kType == ValueType::kTerrainType) {
    return text == "BAJA" || text == "NATIONAL" ? "" : "is neither BAJA nor NATIONAL";
  } else {
    static_assert(kType == ValueType::kForceEdges);
    value->edges = terrain::ParseEdges(text);
    return value->edges != 0 ? "" : "is not a set of the letters N, S, E and W, each at most once";
  }
}

// ValueFaultOf for a type known only when running.
std::string_view ValueFault(ValueType type, std::string_view text, const Names& names,
                            Value* value);

}  // namespace terrainmap
