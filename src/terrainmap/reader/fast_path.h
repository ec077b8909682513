// The fast path that the reader and --fix both take through [ElevationFile_n] and
// [TexturePlacement_n] sections written as terraindesc writes them: the header, its keys in the
// order of the format's table, each line ending in CR LF, then the empty line and a line that
// starts the next section, read from the bytes a section at a time, the names compared eight
// bytes at a time. What each reader makes of the number and of the values is its own; everything
// the fast path does not take is left to the line-by-line reading, which gives the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "terrainmap/reader/format.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/literal.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {

// "[Name_" of the kinds the fast path reads.
template <SectionKind kKind>
inline constexpr Literal kHeaderLiteral{"[", RuleOf(kKind).name, '_'};
static_assert(kHeaderLiteral<SectionKind::kPlacement>.size() <= 24);

// "Key=" of each key of a kind's rule.
template <const auto& kKeys, size_t kIndex>
inline constexpr Literal kKeyLiteral{"", kKeys[kIndex].name, '='};

// The end of the line whose text starts at at, its first CR or LF: the CR, when a CR LF ends the
// line within the bytes up to end; else nullptr.
inline const char* CrLfEnd(const char* at, const char* end) {
  at = FindLineEnd(at, end);
  return end - at >= 2 && at[0] == '\r' && at[1] == '\n' ? at : nullptr;
}

// The number of a section header, "[Name_" then digits then "]\r\n", from its digits at at: the
// ] after them, when the number is written plainly (see ParseWhole) and above 0; else nullptr.
inline const char* SectionNumber(const char* at, const char* end, int64_t* number) {
  const Scanned scanned = ScanWhole(at, end, number);
  const char* const close = scanned.end;
  if (scanned.number != Number::kOk || *number < 1 || *at == '-' || end - close < 3 ||
      close[0] != ']' || close[1] != '\r' || close[2] != '\n') {
    return nullptr;
  }
  return close;
}

// One key of FastSection: "Key=" at next, then the value, which value takes. Steps next past its
// line and counts it in *lines; true also for an optional key that is not there.
template <const auto& kKeys, size_t kIndex, typename Value>
bool FastKey(const char*& next, const char* end, uint64_t* lines, Value& value) {
  constexpr const Literal& kKey = kKeyLiteral<kKeys, kIndex>;
  if (end - next <= kSlack) {
    return false;  // the line may not end in view
  }
  if (!kKey.At(next)) {
    return kKeys[kIndex].optional;
  }
  const char* const cr = value.template operator()<kIndex>(next + kKey.size(), end, *lines);
  if (cr == nullptr || end - cr < 2 || cr[0] != '\r' || cr[1] != '\n') {
    return false;
  }
  ++*lines;
  next = cr + 2;
  return true;
}

// The section of kind kKind, with the keys kKeys, at at (which must have kSlack readable bytes
// before end), when it is written as terraindesc writes it and followed by the empty line and a
// line that starts with [, which starts the next section whatever it is. number(n, close) is asked
// first whether the reading takes a section numbered n, its header's ] at close; then
// value.template operator()<kIndex>(at, end, line) reads the value of each key that is there, from
// at, the key's line being `line` lines after the header's, and returns where its line's CR LF
// starts, or nullptr when it does not take it. Returns where the line after the empty line starts,
// with the key lines in *lines; nullptr when it does not take the section.
template <const auto& kKeys, SectionKind kKind, typename Number, typename Value>
const char* FastSection(const char* at, const char* end, uint64_t* lines, const Number& number,
                        Value&& value) {
  constexpr const Literal& kHeader = kHeaderLiteral<kKind>;
  if (!kHeader.At(at)) {
    return nullptr;
  }
  int64_t written = 0;
  const char* const close = SectionNumber(at + kHeader.size(), end, &written);
  if (close == nullptr || !number(written, close)) {
    return nullptr;
  }
  const char* next = close + 3;
  uint64_t keys = 0;
  const bool sound = [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
    return (FastKey<kKeys, kIndex>(next, end, &keys, value) && ...);
  }
  (std::make_index_sequence<std::size(kKeys)>());
  if (!sound || end - next < 3 || std::memcmp(next, "\r\n[", 3) != 0) {
    return nullptr;
  }
  *lines = keys;
  return next + 2;
}

}  // namespace terrainmap
