// The second half of the document: the elevation tiles of the border ring, the inner ring and
// the interior.
#include "description/description.h"
#include "description/section_lines.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

using terrain::EdgeLetters;
constexpr int32_t kTile = terrain::kRingTileCells;
constexpr int32_t kBlock = terrain::kBlockCells;

// The tiles' sides and the fixed multipliers, as the lines write them.
constexpr std::string_view kSmall = "128";
constexpr std::string_view kLarge = "256";
static_assert(DecimalValue(kSmall) == kTile && DecimalValue(kLarge) == kBlock);
constexpr std::string_view kRingMultiplier = "1.5";
constexpr std::string_view kCentreMultiplier = "1.0";

// [ElevationFile_n]'s lines, in the order written.
constexpr std::string_view kElevationFile = SectionName(terrain::SectionKind::kTile);
constexpr std::string_view kWidth = TileLine("Width=");
constexpr std::string_view kBreadth = TileLine("Breadth=");
constexpr std::string_view kBaseX = TileLine("BaseX=");
constexpr std::string_view kBaseY = TileLine("BaseY=");
constexpr std::string_view kFileName = TileLine("Name=");
constexpr std::string_view kBase = TileLine("Base=15.0");
constexpr std::string_view kMultiplier = TileLine("VerticalMultiplier=");
constexpr std::string_view kForceEdges = TileLine("ForceEdges=");

// The bytes of a section, its empty line first, whose number, side, BaseX, BaseY, Name,
// VerticalMultiplier and ForceEdges (0 for no line) take the lengths given.
constexpr size_t TileBytes(size_t number, size_t side, size_t x, size_t y, size_t name,
                           size_t multiplier, size_t edges) {
  return LineWriter::SectionRoom(kElevationFile, number) + LineWriter::LineRoom(kWidth, side) +
         LineWriter::LineRoom(kBreadth, side) + LineWriter::LineRoom(kBaseX, x) +
         LineWriter::LineRoom(kBaseY, y) + LineWriter::LineRoom(kFileName, name) +
         LineWriter::LineRoom(kBase) + LineWriter::LineRoom(kMultiplier, multiplier) +
         (edges == 0 ? 0 : LineWriter::LineRoom(kForceEdges, edges));
}

// What the tiles of one group share: size in cells, file name and ForceEdges value ("" for
// none).
struct TileGroup {
  std::string_view size;
  std::string_view name;
  std::string_view force_edges;
};

// Writes [ElevationFile_n] sections, numbering them from 1 in the order written. Positions are
// never negative for the widths the tool accepts.
class ElevationFiles {
 public:
  explicit ElevationFiles(Output& out) : out_(out) {}

  void Write(const TileGroup& group, int32_t x, int32_t y,
             std::string_view multiplier = kRingMultiplier) {
    number_.Set(number_.value() + 1);
    x_.Set(static_cast<uint32_t>(x));
    y_.Set(static_cast<uint32_t>(y));
    LineWriter lines = out_.Reserve(kRoom + group.name.size());
    lines.Section(kElevationFile, number_);
    lines.Line(kWidth, group.size);
    lines.Line(kBreadth, group.size);
    lines.Line(kBaseX, x_);
    lines.Line(kBaseY, y_);
    lines.Line(kFileName, group.name);
    lines.Line(kBase);
    lines.Line(kMultiplier, multiplier);
    if (!group.force_edges.empty()) {
      lines.Line(kForceEdges, group.force_edges);
    }
  }

 private:
  // The room of one section besides its file name, each number at its longest.
  static constexpr size_t kRoom = TileBytes(
      DecimalText::kMaxLength, kLarge.size(), DecimalText::kMaxLength, DecimalText::kMaxLength, 0,
      MultiplierText::kMaxLength, EdgeLetters(terrain::kAllEdges).size());
  static_assert(kRoom <= kElevationSectionRoom);

  Output& out_;
  DecimalText number_, x_, y_;
};

}  // namespace

size_t TileSectionBytes(size_t number, size_t side, size_t x, size_t y, size_t name,
                        size_t multiplier, size_t edges) {
  return TileBytes(number, side, x, y, name, multiplier, edges);
}

void WriteElevationSections(const RunParams& params, const TileNames& names, Output& out,
                            MultiplierSequence& sequence) {
  const int32_t w = params.width;
  const int32_t last = 2 * w - 1;   // the last ring-tile column or row
  const int32_t inner = 2 * w - 2;  // the last column or row of the inner ring
  ElevationFiles files(out);
  // Each loop stops once the output has failed: nothing more would reach it.

  // Border ring: 128-cell tiles sharing one file.
  const TileGroup border{kSmall, names.border, ""};
  for (int32_t i = 0; i <= last && out.ok(); ++i) {
    files.Write(border, kTile * i, 0);
  }
  for (int32_t i = 1; i <= last - 1 && out.ok(); ++i) {
    files.Write(border, 0, kTile * i);
    files.Write(border, kTile * last, kTile * i);
  }
  for (int32_t i = 0; i <= last && out.ok(); ++i) {
    files.Write(border, kTile * i, kTile * last);
  }

  // Inner ring: four corners with a file each.
  files.Write({kSmall, names.south_west, ""}, kTile, kTile);
  files.Write({kSmall, names.south_east, ""}, kTile * inner, kTile);
  files.Write({kSmall, names.north_west, ""}, kTile, kTile * inner);
  files.Write({kSmall, names.north_east, ""}, kTile * inner, kTile * inner);

  // Inner ring: four strips, each naming the edge it shares with the interior.
  const TileGroup south{kSmall, names.south, EdgeLetters(terrain::kNorth)};
  for (int32_t i = 2; i <= inner - 1 && out.ok(); ++i) {
    files.Write(south, kTile * i, kTile);
  }
  const TileGroup north{kSmall, names.north, EdgeLetters(terrain::kSouth)};
  for (int32_t i = 2; i <= inner - 1 && out.ok(); ++i) {
    files.Write(north, kTile * i, kTile * inner);
  }
  const TileGroup west{kSmall, names.west, EdgeLetters(terrain::kEast)};
  for (int32_t i = 2; i <= inner - 1 && out.ok(); ++i) {
    files.Write(west, kTile, kTile * i);
  }
  const TileGroup east{kSmall, names.east, EdgeLetters(terrain::kWest)};
  for (int32_t i = 2; i <= inner - 1 && out.ok(); ++i) {
    files.Write(east, kTile * inner, kTile * i);
  }

  // Interior: 256-cell tiles, row by row; all but the centre tile draw their multiplier.
  const TileGroup interior{kLarge, names.interior, EdgeLetters(terrain::kAllEdges)};
  const int32_t centre = terrain::CentreBlock(w);
  for (int32_t y = 1; y <= w - 2 && out.ok(); ++y) {
    for (int32_t x = 1; x <= w - 2; ++x) {
      if (x == centre && y == centre) {
        files.Write(interior, kBlock * x, kBlock * y, kCentreMultiplier);
      } else {
        const MultiplierText multiplier(sequence.NextDraw());
        files.Write(interior, kBlock * x, kBlock * y, multiplier.view());
      }
    }
  }
}

}  // namespace terraindesc
