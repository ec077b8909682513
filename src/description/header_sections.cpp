#include "description/description.h"

namespace terraindesc {

int32_t ElevationFileCount(int32_t width) {
  return (width - 2) * (width - 2) + 16 * width - 16;
}

int32_t CentreBlock(int32_t width) {
  return (width - 1) / 2;
}

void WriteHeaderAndTextures(const RunParams& params, Output& out) {
  const int32_t w = params.width;

  out.FirstSection("ElevationData");
  out.Line("GridResolutionInFeet=3.0");
  out.Line(params.national ? "TerrainType=NATIONAL" : "TerrainType=BAJA");
  out.Line("TotalElevationFiles=", ElevationFileCount(w));
  out.Line(params.national ? "TotalTextureMapFiles=2" : "TotalTextureMapFiles=1");
  out.Line("TotalTexturePlacements=", params.national ? 1 : w * w);
  out.Line("TotalTargetWidth=", w * 256);
  out.Line("TotalTargetBreadth=", w * 256);
  out.Line("ElevationFormat=ASC");
  out.Line("ElevationDefault=0");
  out.Line("ElevationAtEdge=15.0");
  out.Line("TextureFormat=8");
  out.Line("ShareTextures=1");
  out.Line("UpPropagateTextures=1");
  // The directory is followed by one backslash, whatever it ends in.
  out.Put("ElevationPath=");
  out.Put(params.working_directory);
  out.Line("\\");
  out.Put("TextureMapPath=");
  out.Put(params.working_directory);
  out.Line("\\");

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

    const int32_t centre = CentreBlock(w) * 256;
    out.Section("TexturePlacement", 1);
    out.Line("MapId=1");
    out.Line("XIndex=", centre);
    out.Line("YIndex=", centre);
    out.Line("Transform=NONE");
    return;
  }

  int32_t placement = 0;
  for (int32_t x = 0; x < w && out.ok(); ++x) {  // a failed output ends the work early
    for (int32_t y = 0; y < w; ++y) {
      out.Section("TexturePlacement", ++placement);
      out.Line("MapId=1");
      out.Line("XIndex=", x * 256);
      out.Line("YIndex=", y * 256);
      out.Line("Transform=NONE");
    }
  }
}

}  // namespace terraindesc
