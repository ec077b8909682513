// The terrain's colours: its heights shaded by Horn's gradient as `gdaldem hillshade
// -compute_edges` computes it (light from the azimuth 315 degrees, 45 degrees high, z factor 1),
// tinted by height, or the texture's own pixels shaded; NODATA in one plain colour and tiles whose
// file was not read hatched. Arithmetic on doubles alone, no library function that may round
// otherwise on another platform, so that every platform gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "terrainmap/picture/scene.h"
#include "terrainmap/terrain/heights.h"

namespace terrainmap::surface {

// The shade of each point of raster, row by row from the north, as gdaldem's byte: 1 (in full
// shadow) to 255, 0 where the point has no height. spacing: the feet between two points.
std::vector<uint8_t> Hillshade(const HeightRaster& raster, double spacing);

enum class Look { kRelief, kShade, kTexture };

inline constexpr scene::Rgb kNoDataColour{255, 0, 255};
inline constexpr scene::Rgb kNotReadGround{200, 200, 200}, kNotReadLine{110, 110, 110};
inline constexpr scene::Rgb kNothing{255, 255, 255};

// The tint of a height from low to high (feet): green, yellow, brown, then white.
scene::Rgb Tint(double height, double low, double high);

// A shaded colour: colour darkened or lit by shade, a flat point's shade leaving it as it is.
scene::Rgb Shaded(scene::Rgb colour, uint8_t shade);

// The picture's pixels, three bytes each, row by row from the north: each point by look, its
// texture colour (texture, one a point, when look is kTexture; a point of none tinted), NODATA and
// not read as above. low and high: the tint's range.
std::vector<uint8_t> Colours(const HeightRaster& raster, const std::vector<uint8_t>& shade,
                             Look look, double low, double high,
                             const std::vector<scene::Rgb>* texture,
                             const std::vector<uint8_t>* textured);

}  // namespace terrainmap::surface
