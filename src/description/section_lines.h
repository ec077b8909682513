// The sections' lines as the writers spell them, each held to the format's table when compiling,
// and the bytes a numbered section takes, which a document's size follows from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/output.h"
#include "format/facts.h"
#include "format/format_table.h"

namespace terraindesc {

// A line of each kind of section as a writer spells it: "Key=" for a line whose value follows,
// "Key=value" for one that never changes. A key its section does not have does not compile.
consteval std::string_view Header(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kHeader, line);
}
consteval std::string_view Palette(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kPalette, line);
}
consteval std::string_view Map(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kMap, line);
}
consteval std::string_view Placement(std::string_view line) {
  return terrain::CheckedLine(terrain::SectionKind::kPlacement, line);
}
consteval std::string_view Tile(std::string_view line) {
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

// [TexturePlacement_n]: its lines in the order written.
struct PlacementLines {
  static constexpr std::string_view kName = SectionName(terrain::SectionKind::kPlacement);
  static constexpr std::string_view kMapId = Placement("MapId=1");
  static constexpr std::string_view kXIndex = Placement("XIndex=");
  static constexpr std::string_view kYIndex = Placement("YIndex=");
  static constexpr std::string_view kTransform = Placement("Transform=NONE");

  // The bytes of a section, its empty line first, whose number, XIndex and YIndex take the
  // lengths given.
  static constexpr size_t Bytes(size_t number, size_t x, size_t y) {
    return LineWriter::SectionRoom(kName, number) + LineWriter::LineRoom(kMapId) +
           LineWriter::LineRoom(kXIndex, x) + LineWriter::LineRoom(kYIndex, y) +
           LineWriter::LineRoom(kTransform);
  }
};

// [ElevationFile_n]: its lines in the order written.
struct TileLines {
  static constexpr std::string_view kName = SectionName(terrain::SectionKind::kTile);
  static constexpr std::string_view kWidth = Tile("Width=");
  static constexpr std::string_view kBreadth = Tile("Breadth=");
  static constexpr std::string_view kBaseX = Tile("BaseX=");
  static constexpr std::string_view kBaseY = Tile("BaseY=");
  static constexpr std::string_view kFileName = Tile("Name=");
  static constexpr std::string_view kBase = Tile("Base=15.0");
  static constexpr std::string_view kMultiplier = Tile("VerticalMultiplier=");
  static constexpr std::string_view kForceEdges = Tile("ForceEdges=");

  // The tiles' sides and the fixed multipliers, as the lines write them.
  static constexpr std::string_view kSmall = "128";
  static constexpr std::string_view kLarge = "256";
  static_assert(DecimalValue(kSmall) == terrain::kRingTileCells);
  static_assert(DecimalValue(kLarge) == terrain::kBlockCells);
  static constexpr std::string_view kRingMultiplier = "1.5";
  static constexpr std::string_view kCentreMultiplier = "1.0";

  // The bytes of a section, its empty line first, whose number, side, BaseX, BaseY, Name,
  // VerticalMultiplier and ForceEdges (0 for no line) take the lengths given.
  static constexpr size_t Bytes(size_t number, size_t side, size_t x, size_t y, size_t name,
                                size_t multiplier, size_t edges) {
    return LineWriter::SectionRoom(kName, number) + LineWriter::LineRoom(kWidth, side) +
           LineWriter::LineRoom(kBreadth, side) + LineWriter::LineRoom(kBaseX, x) +
           LineWriter::LineRoom(kBaseY, y) + LineWriter::LineRoom(kFileName, name) +
           LineWriter::LineRoom(kBase) + LineWriter::LineRoom(kMultiplier, multiplier) +
           (edges == 0 ? 0 : LineWriter::LineRoom(kForceEdges, edges));
  }
};

}  // namespace terraindesc
