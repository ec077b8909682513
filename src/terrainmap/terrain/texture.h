// The texture maps' own pixels where their placements lay them, for --look texture: each map's
// Targa image decoded once (colour-mapped, true colour or grey, run-length encoded or not), kept
// only as finely as the picture's points need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/terrain/collector.h"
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
  explicit TextureRaster(const View& view) : view_(view) {}

  // Decodes the image of each texture map of collected that --files found (checks), telling in
  // notes those that cannot be.
  void Load(const FileList& list, const FileChecks& checks, const TerrainCollector& collected,
            const Names& names, std::vector<std::string>* notes);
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
