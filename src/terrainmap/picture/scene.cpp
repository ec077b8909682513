// The scene's own parts: tenths of a pixel, and paints.
#include "terrainmap/picture/scene.h"

#include <cmath>

namespace terrainmap::scene {

namespace {

int HexDigit(char c) {
  return c <= '9' ? c - '0' : c - 'a' + 10;
}

}  // namespace

Tenths ToTenths(double pixels) {
  return std::llround(pixels * 10);
}

Paint Paint::Colour(std::string_view hex) {
  Paint paint{Kind::kColour, {}, std::string(hex)};
  const bool short_form = hex.size() == 4;
  uint8_t* channels[] = {&paint.rgb.r, &paint.rgb.g, &paint.rgb.b};
  for (size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(hex[short_form ? 1 + i : 1 + 2 * i]);
    const int low = short_form ? high : HexDigit(hex[2 + 2 * i]);
    *channels[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return paint;
}

Paint Paint::Hatch(std::string_view id) {
  return Paint{Kind::kHatch, {}, "url(#" + std::string(id) + ")"};
}

}  // namespace terrainmap::scene
