// The picture of a description: its layout as an SVG drawing, collected while the description
// is read and drawn once it is found whole.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/findings.h"
#include "terrainmap/sections.h"

namespace terrainmap {

// Collects what the picture shows, in memory that stops growing with the number of tiles: every
// tile and placement while there are few enough to draw one by one (kMaxDrawn), and always the
// groups of the rings and the interior's multipliers averaged onto a grid of at most
// kGrid × kGrid cells.
class Picture : public Listener {
 public:
  // The drawing's longer side, in pixels.
  static constexpr double kSquare = 800;
  // Tiles are drawn one by one while a 128-cell tile takes at least 4 pixels (widths up to 100):
  // below that, outlines and labels would blur the drawing into a block of colour.
  static constexpr double kLeastTilePixels = 4;
  // Drawing more than this many items one by one would make the SVG too large to render
  // quickly (it stays under 5 MB at every width).
  static constexpr size_t kMaxDrawn = 30000;
  static constexpr int kGrid = 200;
  // Distinct names beyond this many are drawn in one colour, as "other files".
  static constexpr size_t kMaxNames = 64;

  void Header(const HeaderInfo& header) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;

  // The SVG document of what was collected from a whole description read from source (the
  // file's name, for the caption): to scale with south at the bottom, a caption, scale ticks in
  // cells and a north mark, one colour per elevation file with a legend of their tile counts,
  // the interior's random multipliers as a shade from dark (low) to light (high), ForceEdges as
  // heavy red lines, the texture placements as a dashed grid, and the centre tile ringed.
  std::string Svg(std::string_view source) const;

 private:
  struct File {
    std::string name;
    uint64_t tiles = 0;
  };
  struct DrawnTile {
    uint64_t line;
    int64_t number;
    int32_t x, y, width, breadth;
    uint32_t file;
    double multiplier;
    std::string multiplier_text;
    unsigned force_edges;
  };
  struct DrawnPlacement {
    uint64_t line;
    int64_t number, map;
    int32_t x, y;
  };
  struct MapSummary {
    int64_t number;
    std::string name;
    int64_t coverage = 0;
    uint64_t placements = 0;
    int64_t low_x = 0, low_y = 0, high_x = 0, high_y = 0;  // the placements' corners' extent
  };
  // A ring's tiles on one side or at one corner, for widths whose tiles are drawn as bands.
  struct Band {
    uint32_t file = 0;
    uint64_t tiles = 0;
    int64_t size = 0;
    unsigned force_edges = 0;
  };
  struct Cell {
    double sum = 0;
    uint32_t count = 0;
  };

  uint32_t FileOf(std::string_view name);
  bool IsCentre(const TileInfo& tile) const;

  std::string terrain_type_;
  int64_t width_ = 0, breadth_ = 0;
  int64_t centre_block_ = -1;  // BaseX and BaseY of the centre tile; -1 for none
  double grid_scale_ = 0;      // grid cells per terrain cell
  std::vector<File> files_;
  uint32_t last_file_ = 0;
  std::vector<MapSummary> maps_;
  std::vector<DrawnTile> tiles_;
  std::vector<DrawnPlacement> placements_;
  bool too_many_tiles_ = false, too_many_placements_ = false;
  int64_t least_tile_ = INT64_MAX;  // the smallest tile side seen, in cells
  Band bands_[2][8];                // ring 0 (outer) and 1; S, N, W, E, SW, SE, NW, NE
  std::vector<Cell> grid_;          // kGrid × kGrid, row by row from the south
  // The random multipliers' range: empty (low above high) until the first.
  double low_ = HUGE_VAL, high_ = -HUGE_VAL;
  uint64_t random_tiles_ = 0;
  bool has_centre_ = false;
  DrawnTile centre_{};
  uint64_t placements_total_ = 0;
};

}  // namespace terrainmap
