// What the first reading of a description gathers for its terrain: the header's size and cell,
// each elevation file's first tile and whether a tile of it lies in the window drawn, the tiles
// turned upside down, the texture maps and their placements, and the tiles themselves while they
// are few (for a description from a pipe, which cannot be read again).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "terrainmap/reader/sections.h"

namespace terrainmap::surface {

// A tile as read, its file by name.
struct ReadTile {
  uint64_t line;
  int64_t x, y, width, breadth;
  std::string name;
  double base, multiplier;
  unsigned force_edges;
};

struct CollectedFile {
  uint64_t first_line = 0;
  uint64_t tiles = 0;
  bool in_window = false;  // some tile of it lies in the window (or there is none)
};

struct TextureMap {
  int64_t number = 0;
  std::string name;
  int64_t coverage = 0, pixels_per_grid = 0;
};

class TerrainCollector : public Listener {
 public:
  // Tiles kept for a reading again that cannot be made, at most.
  static constexpr size_t kMostKept = size_t{1} << 16;

  explicit TerrainCollector(std::optional<std::array<int64_t, 4>> window) : window_(window) {}

  void Header(const HeaderInfo& header) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;

  int64_t width() const { return width_; }
  int64_t breadth() const { return breadth_; }
  double resolution() const { return resolution_; }
  uint64_t tiles() const { return tiles_; }
  uint64_t upside_down() const { return upside_down_; }
  const std::unordered_map<std::string, CollectedFile>& files() const { return files_; }
  const std::vector<TextureMap>& maps() const { return maps_; }
  // The first kMostKept tiles, in order.
  const std::vector<ReadTile>& kept() const { return kept_; }
  // The first kMostKept placements: map number, x and y.
  const std::vector<std::array<int64_t, 3>>& placements() const { return placements_; }

 private:
  std::optional<std::array<int64_t, 4>> window_;
  int64_t width_ = 0, breadth_ = 0;
  double resolution_ = 0;
  uint64_t tiles_ = 0, upside_down_ = 0;
  std::unordered_map<std::string, CollectedFile> files_;
  std::string last_name_;  // the file of the tile before, and its entry
  CollectedFile* last_ = nullptr;
  std::vector<TextureMap> maps_;
  std::vector<ReadTile> kept_;
  std::vector<std::array<int64_t, 3>> placements_;
};

}  // namespace terrainmap::surface
