// The terrain description's format as one table: its sections, the keys of each in the order
// terraindesc writes them with their value types and which are optional, and the header keys
// that count the numbered sections. terrainmap's line-by-line reading and its fast path both
// follow it; code finds a key's place in it by name (KeyIndex), never by a number of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace terrain {

enum class ValueType {
  kCount,             // a whole number, not negative
  kPositive,          // a whole number above 0
  kInteger,           // any whole number
  kFraction,          // digits, a point and digits, with an optional minus
  kPositiveFraction,  // a fraction above 0
  kPath,              // a folder: any bytes but NUL and CR
  kFileName,          // a file: a path that terrain::FileNameFault finds sound
  kWord,              // a capital letter, then capital letters, digits and _
  kTerrainType,       // BAJA or NATIONAL
  kForceEdges,        // a set of the letters N, S, E and W
};

struct KeyRule {
  std::string_view name;
  ValueType type;
  bool optional = false;
};

enum class SectionKind { kHeader, kPalette, kMap, kPlacement, kTile };
inline constexpr size_t kSectionKinds = 5;

struct SectionRule {
  SectionKind kind;
  std::string_view name;  // the section is [name], or [name_n] when numbered
  bool numbered;          // numbered 1..n in order; the others stand once
  std::span<const KeyRule> keys;
  std::string_view count_key;     // the header key that counts a numbered kind
  std::string_view family;        // keys family_k, numbered 1..n in order ("FileSet")
  std::string_view family_count;  // the key of this section that counts them
  ValueType family_type = ValueType::kFileName;  // the type of their values
};

inline constexpr KeyRule kHeaderKeys[] = {
    {"GridResolutionInFeet", ValueType::kPositiveFraction},
    {"TerrainType", ValueType::kTerrainType},
    {"TotalElevationFiles", ValueType::kCount},
    {"TotalTextureMapFiles", ValueType::kCount},
    {"TotalTexturePlacements", ValueType::kCount},
    {"TotalTargetWidth", ValueType::kPositive},
    {"TotalTargetBreadth", ValueType::kPositive},
    {"ElevationFormat", ValueType::kWord},
    {"ElevationDefault", ValueType::kInteger},
    {"ElevationAtEdge", ValueType::kFraction},
    {"TextureFormat", ValueType::kPositive},
    {"ShareTextures", ValueType::kInteger},
    {"UpPropagateTextures", ValueType::kInteger},
    {"ElevationPath", ValueType::kPath},
    {"TextureMapPath", ValueType::kPath},
};
inline constexpr KeyRule kPaletteKeys[] = {
    {"TotalFileSets", ValueType::kPositive},
    {"NumberOfColors", ValueType::kPositive},
};
inline constexpr KeyRule kMapKeys[] = {
    {"Name", ValueType::kFileName},
    {"CoverageInGrids", ValueType::kPositive},
    {"PixelsPerGrid", ValueType::kPositive},
};
inline constexpr KeyRule kPlacementKeys[] = {
    {"MapId", ValueType::kPositive},
    {"XIndex", ValueType::kInteger},
    {"YIndex", ValueType::kInteger},
    {"Transform", ValueType::kWord},
};
inline constexpr KeyRule kTileKeys[] = {
    {"Width", ValueType::kPositive},
    {"Breadth", ValueType::kPositive},
    {"BaseX", ValueType::kInteger},
    {"BaseY", ValueType::kInteger},
    {"Name", ValueType::kFileName},
    {"Base", ValueType::kFraction},
    {"VerticalMultiplier", ValueType::kFraction},
    {"ForceEdges", ValueType::kForceEdges, true},
};

// In the order of SectionKind.
inline constexpr SectionRule kSections[] = {
    {SectionKind::kHeader, "ElevationData", false, kHeaderKeys, "", "", ""},
    {SectionKind::kPalette, "TerrainPalette", false, kPaletteKeys, "", "FileSet", "TotalFileSets"},
    {SectionKind::kMap, "TextureMapFile", true, kMapKeys, "TotalTextureMapFiles", "", ""},
    {SectionKind::kPlacement, "TexturePlacement", true, kPlacementKeys, "TotalTexturePlacements",
     "", ""},
    {SectionKind::kTile, "ElevationFile", true, kTileKeys, "TotalElevationFiles", "", ""},
};
static_assert(std::size(kSections) == kSectionKinds);

constexpr const SectionRule& RuleOf(SectionKind kind) {
  return kSections[static_cast<size_t>(kind)];
}

// The place of the key called name among keys, or keys.size() when there is none.
constexpr size_t FindKey(std::span<const KeyRule> keys, std::string_view name) {
  size_t i = 0;
  while (i < keys.size() && keys[i].name != name) {
    ++i;
  }
  return i;
}

// The place of the key called name among keys, known when compiling: a name that is not there
// does not compile.
consteval size_t KeyIndex(std::span<const KeyRule> keys, std::string_view name) {
  const size_t index = FindKey(keys, name);
  if (index == keys.size()) {
    throw "no key of that name";  // stops the compilation: a consteval call cannot throw
  }
  return index;
}

// A line of a kind's section as a writer spells it, "Key=" or "Key=value", held to the table
// when compiling: a key the section does not have (FileSet_k for the palette's family) does not
// compile. Returns line.
consteval std::string_view CheckedLine(SectionKind kind, std::string_view line) {
  const SectionRule& rule = RuleOf(kind);
  const std::string_view key = line.substr(0, line.find('='));
  const bool family = !rule.family.empty() && key.size() > rule.family.size() + 1 &&
                      key.starts_with(rule.family) && key[rule.family.size()] == '_' &&
                      key.find_first_not_of("0123456789", rule.family.size() + 1) == key.npos;
  if (key.size() == line.size() || (!family && FindKey(rule.keys, key) == rule.keys.size())) {
    throw "not a key of the section";  // stops the compilation: a consteval call cannot throw
  }
  return line;
}

// The most keys any section has; a section's keys fit in a bit set of 32.
inline constexpr size_t kMostKeys = [] {
  size_t most = 0;
  for (const SectionRule& rule : kSections) {
    most = rule.keys.size() > most ? rule.keys.size() : most;
  }
  return most;
}();
static_assert(kMostKeys <= 32);

}  // namespace terrain
