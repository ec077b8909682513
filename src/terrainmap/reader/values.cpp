// Reading and checking the values of keys.
#include "terrainmap/reader/values.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace terrainmap {

Scanned LongFraction(const char* start, const char* point, const char* end, double* value) {
  const char* whole = start + (*start == '-' ? 1 : 0);
  if (point - whole > 308) {  // 1e308 is about the largest double: no more digits before the point
    while (whole < point && *whole == '0') {  // leading zeros aside
      ++whole;
    }
    if (point - whole > 308) {
      return {*start == '-' ? Number::kTooSmall : Number::kTooLarge, end};
    }
  }
  std::from_chars(start, end, *value);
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
