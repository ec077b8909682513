#pragma once

#include <string>

#include "terrainmap/description_reader.h"

namespace terrainmap {

// Draws a description that ReadDescription found whole as an SVG picture: the terrain square to
// scale with south at the bottom, every elevation tile outlined and filled with its file's colour,
// interior tiles (those forced on all four edges) shaded darker the lower their vertical
// multiplier, each ForceEdges edge as a heavy line, the texture placements as a light dashed grid
// with their map number, the centre tile marked, and a legend of the files and their tile counts.
// Names are written as ISO-8859-1 text, with control characters shown as '?'.
std::string DrawSvg(const Description& description);

}  // namespace terrainmap
