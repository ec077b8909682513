// Reads a PNG file back into its pixels, as the tests check them: the signature, each chunk's
// CRC, the header of an 8-bit RGB image, the image data inflated and its rows unfiltered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/picture/scene.h"

namespace test_support {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, three bytes a pixel

  terrainmap::scene::Rgb At(int x, int y) const {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// The image of png, an 8-bit RGB PNG that is not interlaced; on anything else, what is wrong in
// *error.
Image DecodePng(std::string_view png, std::string* error);

// The image of png as DecodePng reads it, or an 8-bit RGBA one (as SVG renderers write) laid
// over white.
Image DecodeRendered(std::string_view png, std::string* error);

}  // namespace test_support
