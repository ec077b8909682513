// The first half of the document: the header, the palette, the texture maps and their
// placements.
#include "description/description.h"
#include "description/section_lines.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

using terrain::SectionKind;

// [TexturePlacement_n]'s lines, in the order written.
constexpr std::string_view kPlacement = SectionName(SectionKind::kPlacement);
constexpr std::string_view kMapId = PlacementLine("MapId=1");
constexpr std::string_view kXIndex = PlacementLine("XIndex=");
constexpr std::string_view kYIndex = PlacementLine("YIndex=");
constexpr std::string_view kTransform = PlacementLine("Transform=NONE");

// The bytes of a section, its empty line first, whose number, XIndex and YIndex take the lengths
// given.
constexpr size_t PlacementBytes(size_t number, size_t x, size_t y) {
  return LineWriter::SectionRoom(kPlacement, number) + LineWriter::LineRoom(kMapId) +
         LineWriter::LineRoom(kXIndex, x) + LineWriter::LineRoom(kYIndex, y) +
         LineWriter::LineRoom(kTransform);
}

// Writes [TexturePlacement_n] sections, numbering them from 1 in the order written: texture map
// 1, untransformed, with its corner at a position that is never negative.
class TexturePlacements {
 public:
  explicit TexturePlacements(Output& out) : out_(out) {}

  void Write(int32_t x, int32_t y) {
    number_.Set(number_.value() + 1);
    x_.Set(static_cast<uint32_t>(x));
    y_.Set(static_cast<uint32_t>(y));
    LineWriter lines = out_.Reserve(kRoom);
    lines.Section(kPlacement, number_);
    lines.Line(kMapId);
    lines.Line(kXIndex, x_);
    lines.Line(kYIndex, y_);
    lines.Line(kTransform);
  }

 private:
  // The room of one section, each number at its longest.
  static constexpr size_t kRoom =
      PlacementBytes(DecimalText::kMaxLength, DecimalText::kMaxLength, DecimalText::kMaxLength);
  static_assert(kRoom <= kOtherItemRoom);

  Output& out_;
  DecimalText number_, x_, y_;
};

}  // namespace

size_t PlacementSectionBytes(size_t number, size_t x, size_t y) {
  return PlacementBytes(number, x, y);
}

int32_t ElevationFileCount(int32_t width) {
  return (width - 2) * (width - 2) + 16 * width - 16;
}

namespace {

// Writes the header, the palette and the texture maps: all of the first half but the placements.
void WriteHeaderAndMaps(const RunParams& params, Output& out) {
  const int32_t w = params.width;

  out.FirstSection(SectionName(SectionKind::kHeader));
  out.Line(HeaderLine("GridResolutionInFeet=3.0"));
  out.Line(params.national ? HeaderLine("TerrainType=NATIONAL") : HeaderLine("TerrainType=BAJA"));
  out.Line(HeaderLine("TotalElevationFiles="), ElevationFileCount(w));
  out.Line(params.national ? HeaderLine("TotalTextureMapFiles=2")
                           : HeaderLine("TotalTextureMapFiles=1"));
  out.Line(HeaderLine("TotalTexturePlacements="), params.national ? 1 : w * w);
  out.Line(HeaderLine("TotalTargetWidth="), w * terrain::kBlockCells);
  out.Line(HeaderLine("TotalTargetBreadth="), w * terrain::kBlockCells);
  out.Line(HeaderLine("ElevationFormat=ASC"));
  out.Line(HeaderLine("ElevationDefault=0"));
  out.Line(HeaderLine("ElevationAtEdge=15.0"));
  out.Line(HeaderLine("TextureFormat=8"));
  out.Line(HeaderLine("ShareTextures=1"));
  out.Line(HeaderLine("UpPropagateTextures=1"));
  {
    // The directory is followed by one backslash, whatever it ends in.
    constexpr std::string_view kElevationPath = HeaderLine("ElevationPath=");
    constexpr std::string_view kTextureMapPath = HeaderLine("TextureMapPath=");
    const std::string_view dir = params.working_directory;
    LineWriter lines = out.Reserve(LineWriter::LineRoom(kElevationPath, dir.size() + 1) +
                                   LineWriter::LineRoom(kTextureMapPath, dir.size() + 1));
    lines.Put(kElevationPath);
    lines.Put(dir);
    lines.Line("\\");
    lines.Put(kTextureMapPath);
    lines.Put(dir);
    lines.Line("\\");
  }

  out.Section(SectionName(SectionKind::kPalette));
  out.Line(PaletteLine("TotalFileSets=1"));
  out.Line(PaletteLine("NumberOfColors=256"));
  out.Line(PaletteLine("FileSet_1="), params.texture_name);

  out.Section(SectionName(SectionKind::kMap), 1);
  out.Line(MapLine("Name="), params.texture_name);
  out.Line(MapLine("CoverageInGrids=256"));
  out.Line(MapLine("PixelsPerGrid=4"));

  if (params.national) {
    out.Section(SectionName(SectionKind::kMap), 2);
    out.Line(MapLine("Name="), params.tileable_name);
    out.Line(MapLine("CoverageInGrids=16"));
    out.Line(MapLine("PixelsPerGrid=4"));
  }
}

// Counts the bytes written into it.
class Counter : public Sink {
 public:
  bool Write(const char*, size_t size, std::string*) override {
    bytes += size;
    return true;
  }
  uint64_t bytes = 0;
};

}  // namespace

uint64_t HeaderAndMapsBytes(const RunParams& params) {
  Counter counter;
  Output out(counter, LargestReservation(params));
  WriteHeaderAndMaps(params, out);
  out.Flush();
  return counter.bytes;
}

void WriteHeaderAndTextures(const RunParams& params, Output& out) {
  const int32_t w = params.width;
  WriteHeaderAndMaps(params, out);

  // NATIONAL places map 1 once, on the centre block; BAJA on every block, column by column.
  TexturePlacements placements(out);
  if (params.national) {
    const int32_t centre = terrain::CentreBlock(w) * terrain::kBlockCells;
    placements.Write(centre, centre);
  } else {
    for (int32_t x = 0; x < w && out.ok(); ++x) {  // a failed output ends the work early
      for (int32_t y = 0; y < w; ++y) {
        placements.Write(x * terrain::kBlockCells, y * terrain::kBlockCells);
      }
    }
  }
}

}  // namespace terraindesc
