// The texture maps' own pixels where their placements lay them, for --look texture: each map's
// Targa image decoded once (colour-mapped, true colour or grey, run-length encoded or not), kept
// only as finely as the picture's points need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "port/files.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/terrain/heights.h"

namespace terrainmap::surface {

// A Targa image's pixels, one in every `every` of its columns and rows from its north-west
// corner, row by row from the north.
struct TextureImage {
  int64_t width = 0, height = 0;  // kept
  int64_t every = 1;
  std::vector<scene::Rgb> pixels;
};

// Decodes the Targa image in bytes, keeping one pixel in every `every`. Returns what is wrong with
// it ("" when it decodes).
std::string DecodeTarga(std::string_view bytes, int64_t every, TextureImage* image);

class TextureRaster {
 public:
  explicit TextureRaster(const View& view);

  // Decodes the Targa image at path as texture map number's, which lays coverage cells a side at
  // pixels_per_grid pixels a cell. Returns why it cannot ("" when it can).
  std::string Load(int64_t number, const port::NativeName& path, int64_t coverage,
                   int64_t pixels_per_grid);
  // Whether map number's image was decoded.
  bool Has(int64_t number) const { return maps_.count(number) != 0; }
  // Lays map's image with its south-west corner at cell x, y over the points it covers.
  void Place(int64_t map, int64_t x, int64_t y);

  bool any() const { return any_; }
  const std::vector<scene::Rgb>& colours() const { return colours_; }
  const std::vector<uint8_t>& placed() const { return placed_; }

 private:
  struct Loaded {
    TextureImage image;
    int64_t coverage = 0, pixels_per_grid = 0;
  };
  View view_;
  std::unordered_map<int64_t, Loaded> maps_;
  std::vector<scene::Rgb> colours_;
  std::vector<uint8_t> placed_;
  bool any_ = false;
};

}  // namespace terrainmap::surface
