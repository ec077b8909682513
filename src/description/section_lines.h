// The sections' lines as the writers spell them, each held to the format's table when compiling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/format_table.h"

namespace terraindesc {

// A line of each kind of section as a writer spells it: "Key=" for a line whose value follows,
// "Key=value" for one that never changes. A key its section does not have does not compile.
consteval std::string_view HeaderLine(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kHeader, line);
}
consteval std::string_view PaletteLine(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kPalette, line);
}
consteval std::string_view MapLine(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kMap, line);
}
consteval std::string_view PlacementLine(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kPlacement, line);
}
consteval std::string_view TileLine(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kTile, line);
}

// The name of a kind of section, as its header shows it: ElevationData, TexturePlacement ...
constexpr std::string_view SectionName(terrain::SectionKind kind) {
  return terrain::RuleOf(kind).name;
}

// The value of a decimal text, for holding a literal to the number it stands for.
constexpr int64_t DecimalValue(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace terraindesc
