// The picture of the terrain as a scene, which the PNG and SVG writers draw: a caption, the
// terrain's raster (south at the bottom, a pixel a point), its seams drawn over it, and a legend
// with the heights' ramp in feet, NODATA, the files not read, the seams, the tiles turned upside
// down and the model the heights and seams are taken under.
#pragma once

#include <string_view>

#include "terrainmap/picture/scene.h"
#include "terrainmap/terrain/terrain_run.h"

namespace terrainmap::surface {

// The model, in the words the legend and the README use.
inline constexpr std::string_view kModel[] = {
    "Heights: Base + VerticalMultiplier x value, in feet; a grid of n+1 points a side spans its",
    "tile's n cells, its first and last rows and columns on the tile's edges, which it shares",
    "with its neighbours. A step on an edge ForceEdges names is a note: what the reading",
    "program does with a forced edge is its own.",
};

// The scene of result, read from source (its name, UTF-8, for the caption); tolerance: the
// seams', in feet. for_svg: the raster is also encoded as the PNG that the SVG embeds (the PNG
// writer paints its pixels alone).
scene::Scene TerrainSceneOf(const TerrainResult& result, std::string_view source, double tolerance,
                            bool for_svg);

}  // namespace terrainmap::surface
