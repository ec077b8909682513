// An RGB image as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terrainmap::png {

// How hard zlib tries: its default, or its fastest, runs of a byte alone (for a picture most of
// whose pixels are a raster of the terrain, whose filtered rows hold few longer repeats: about
// twice as fast as zlib's fastest level for a few percent more bytes).
enum class Effort { kDefault, kFast };

// The PNG file (8-bit RGB, not interlaced) of an image width by height pixels (both above 0),
// rgb holding its rows from the top, three bytes a pixel: each row filtered as it compresses
// best, the whole deflated by zlib. Runs out of memory as an allocation does (std::bad_alloc).
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb,
                      Effort effort = Effort::kDefault);

}  // namespace terrainmap::png
