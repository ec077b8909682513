// Reading and checking the values of keys.
#include "terrainmap/reader/values.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace terrainmap {

Scanned ScanFraction(const char* at, const char* end, double* value) {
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
  if (point - whole > 308) {  // 1e308 is about the largest double: no more digits before the point
    const char* significant = whole;  // leading zeros aside
    while (significant < point && *significant == '0') {
      ++significant;
    }
    if (point - significant > 308) {
      return {negative ? Number::kTooSmall : Number::kTooLarge, at};
    }
  }
  // Up to 15 digits and 22 decimals, both the digits as an integer and the power of ten are
  // exact doubles, so one division rounds as a full conversion does.
  const size_t decimals = static_cast<size_t>(at - point - 1);
  if (at - whole - 1 <= 15 && decimals < std::size(kPowersOfTen)) {
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    *value = negative ? -magnitude : magnitude;
  } else {
    std::from_chars(start, at, *value);
  }
  return {Number::kOk, at};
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

std::string_view ValueFault(ValueType type, std::string_view text, const Names& names,
                            Value* value) {
  switch (type) {
    case ValueType::kCount:
      return ValueFaultOf<ValueType::kCount>(text, names, value);
    case ValueType::kPositive:
      return ValueFaultOf<ValueType::kPositive>(text, names, value);
    case ValueType::kInteger:
      return ValueFaultOf<ValueType::kInteger>(text, names, value);
    case ValueType::kFraction:
      return ValueFaultOf<ValueType::kFraction>(text, names, value);
    case ValueType::kPositiveFraction:
      return ValueFaultOf<ValueType::kPositiveFraction>(text, names, value);
    case ValueType::kPath:
      return ValueFaultOf<ValueType::kPath>(text, names, value);
    case ValueType::kFileName:
      return ValueFaultOf<ValueType::kFileName>(text, names, value);
    case ValueType::kWord:
      return ValueFaultOf<ValueType::kWord>(text, names, value);
    case ValueType::kTerrainType:
      return ValueFaultOf<ValueType::kTerrainType>(text, names, value);
    case ValueType::kForceEdges:
      return ValueFaultOf<ValueType::kForceEdges>(text, names, value);
  }
  return "is of no known type";
}

}  // namespace terrainmap
