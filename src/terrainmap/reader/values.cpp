// Reading and checking the values of keys.
#include "terrainmap/reader/values.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace terrainmap {

Scanned LongFraction(const char* start, const char* point, const char* end, double* value) {
  const bool negative = *start == '-';
  const Number too_far = negative ? Number::kTooSmall : Number::kTooLarge;
  const char* whole = start + (negative ? 1 : 0);
  while (point - whole > 1 && *whole == '0') {  // leading zeros aside
    ++whole;
  }
  // The largest double, about 1.8e308, has 309 digits before its point: no more digits will do.
  if (point - whole > 309) {
    return {too_far, end};
  }
  if (std::from_chars(start, end, *value).ec == std::errc::result_out_of_range) {
    // Past the largest double, or nearer 0 than the least: a whole part other than 0 tells which.
    return {point - whole > 1 || *whole != '0' ? too_far : Number::kTooNearZero, end};
  }
  return {Number::kOk, end};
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
