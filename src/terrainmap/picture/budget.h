// The picture's size budget, decided here alone: what drawing each tile, its ForceEdges and each
// texture placement one by one takes at most in a picture's file, and how much of that the
// drawing may take in all. A Picture spends it while it collects, and stops keeping tiles and
// placements one by one once it is spent; the scene draws what the Picture kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terrainmap/reader/sections.h"

namespace terrainmap::budget {

// What the layers drawn one by one may take in all: 4.5 MiB, so that the SVG, which takes most,
// stays under 5 MB for any description.
inline constexpr size_t kMostBytes = size_t{9} << 19;

// What text takes in a file at most: its bytes, and four more for each character that markup
// writes as an entity (& < >).
size_t TextBytes(std::string_view text);

// What a tile takes at most: its rectangle with its title (which names its file as name and its
// multiplier as multiplier, both as shown), and its ForceEdges when it has any.
size_t TileBytes(const TileInfo& tile, std::string_view name, std::string_view multiplier);

// What a placement takes at most: its mark with its title, and its map's label inside it.
size_t PlacementBytes(const PlacementInfo& placement);

}  // namespace terrainmap::budget
