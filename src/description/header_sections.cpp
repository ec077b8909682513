// The first half of the document: the header, the palette, the texture maps and their
// placements.
#include "description/description.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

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
    lines.Section("TexturePlacement", number_);
    lines.Line("MapId=1");
    lines.Line("XIndex=", x_);
    lines.Line("YIndex=", y_);
    lines.Line("Transform=NONE");
  }

 private:
  // The room of one section: Write's lines, each at its longest.
  static constexpr size_t kRoom =
      LineWriter::SectionRoom("TexturePlacement", DecimalText::kMaxLength) +
      LineWriter::LineRoom("MapId=1") + LineWriter::LineRoom("XIndex=", DecimalText::kMaxLength) +
      LineWriter::LineRoom("YIndex=", DecimalText::kMaxLength) +
      LineWriter::LineRoom("Transform=NONE");
  static_assert(kRoom <= kOtherItemRoom);

  Output& out_;
  DecimalText number_, x_, y_;
};

}  // namespace

int32_t ElevationFileCount(int32_t width) {
  return (width - 2) * (width - 2) + 16 * width - 16;
}

void WriteHeaderAndTextures(const RunParams& params, Output& out) {
  const int32_t w = params.width;

  out.FirstSection("ElevationData");
  out.Line("GridResolutionInFeet=3.0");
  out.Line(params.national ? "TerrainType=NATIONAL" : "TerrainType=BAJA");
  out.Line("TotalElevationFiles=", ElevationFileCount(w));
  out.Line(params.national ? "TotalTextureMapFiles=2" : "TotalTextureMapFiles=1");
  out.Line("TotalTexturePlacements=", params.national ? 1 : w * w);
  out.Line("TotalTargetWidth=", w * terrain::kBlockCells);
  out.Line("TotalTargetBreadth=", w * terrain::kBlockCells);
  out.Line("ElevationFormat=ASC");
  out.Line("ElevationDefault=0");
  out.Line("ElevationAtEdge=15.0");
  out.Line("TextureFormat=8");
  out.Line("ShareTextures=1");
  out.Line("UpPropagateTextures=1");
  {
    // The directory is followed by one backslash, whatever it ends in.
    const std::string_view dir = params.working_directory;
    LineWriter lines = out.Reserve(LineWriter::LineRoom("ElevationPath=", dir.size() + 1) +
                                   LineWriter::LineRoom("TextureMapPath=", dir.size() + 1));
    lines.Put("ElevationPath=");
    lines.Put(dir);
    lines.Line("\\");
    lines.Put("TextureMapPath=");
    lines.Put(dir);
    lines.Line("\\");
  }

  out.Section("TerrainPalette");
  out.Line("TotalFileSets=1");
  out.Line("NumberOfColors=256");
  out.Line("FileSet_1=", params.texture_name);

  out.Section("TextureMapFile", 1);
  out.Line("Name=", params.texture_name);
  out.Line("CoverageInGrids=256");
  out.Line("PixelsPerGrid=4");

  if (params.national) {
    out.Section("TextureMapFile", 2);
    out.Line("Name=", params.tileable_name);
    out.Line("CoverageInGrids=16");
    out.Line("PixelsPerGrid=4");
  }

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
