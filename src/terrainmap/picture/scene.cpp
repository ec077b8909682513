// The scene's own parts: tenths of a pixel.
#include "terrainmap/picture/scene.h"

#include <cmath>

namespace terrainmap::scene {

Tenths ToTenths(double pixels) {
  return std::llround(pixels * 10);
}

}  // namespace terrainmap::scene
