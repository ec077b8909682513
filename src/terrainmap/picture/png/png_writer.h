// The scene painted as an image, and written as a PNG file.
#pragma once

#include <string>

#include "terrainmap/picture/png/png_file.h"
#include "terrainmap/picture/png/raster.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/text/fonts.h"

namespace terrainmap::png {

// The image of scene: the SVG's width and height, each rounded up to a whole pixel, painted as
// the SVG is drawn (its background, then each item in turn, fill before stroke), anti-aliased;
// its texts set in faces, which inflates those they need.
Canvas Paint(const scene::Scene& scene, text::Faces* faces);

// The PNG file of scene's image (8-bit RGB), compressed with effort. Runs out of memory as an
// allocation does.
std::string PngOf(const scene::Scene& scene, Effort effort = Effort::kDefault);

}  // namespace terrainmap::png
