// The first reading's gathering for the terrain.
#include "terrainmap/terrain/collector.h"

namespace terrainmap::surface {

void TerrainCollector::Header(const HeaderInfo& header) {
  width_ = header.width;
  breadth_ = header.breadth;
  resolution_ = header.resolution;
}

void TerrainCollector::Map(const MapInfo& map) {
  // Every map is kept, with no cap such as placements and tiles have.
  maps_.push_back({map.number, std::string(map.name), map.coverage, map.pixels_per_grid});
}

void TerrainCollector::Placement(const PlacementInfo& placement) {
  // Placements past kMostKept are dropped silently.
  if (placements_.size() < kMostKept) {
    placements_.push_back({placement.map, placement.x, placement.y});
  }
}

void TerrainCollector::Tile(const TileInfo& tile) {
  ++tiles_;
  upside_down_ += tile.multiplier_value < 0 ? 1 : 0;
  // Tiles mostly name the file the tile before named.
  if (last_ == nullptr || tile.name != last_name_) {
    last_name_ = tile.name;
    last_ = &files_[last_name_];
  }
  CollectedFile& file = *last_;
  if (file.tiles++ == 0) {
    file.first_line = tile.line;
  }
  // The window reads as low x, low y, high x, high y. Touching edges count as inside, and with no
  // window every file counts.
  if (!window_ || (tile.x <= (*window_)[2] && tile.x + tile.width >= (*window_)[0] &&
                   tile.y <= (*window_)[3] && tile.y + tile.breadth >= (*window_)[1])) {
    file.in_window = true;
  }
  // Keeping stops at kMostKept, but tiles_ and the file counts still take every tile.
  if (kept_.size() < kMostKept) {
    kept_.push_back({tile.line, tile.x, tile.y, tile.width, tile.breadth, std::string(tile.name),
                     tile.base, tile.multiplier_value, tile.force_edges});
  }
}

}  // namespace terrainmap::surface
