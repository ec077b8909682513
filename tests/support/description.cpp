// Terrain descriptions read for tests by terrainmap's reader.
#include "support/description.h"

namespace terraindesc::test {

void Recorder::Header(const terrainmap::HeaderInfo& header) {
  terrain_type = header.terrain_type;
  elevation_path = header.elevation_path;
  texture_map_path = header.texture_map_path;
}

void Recorder::FileSet(const terrainmap::FileSetInfo& file_set) {
  file_sets.emplace_back(file_set.name);
}

void Recorder::Map(const terrainmap::MapInfo& map) {
  maps.emplace_back(map.name);
}

void Recorder::Placement(const terrainmap::PlacementInfo& placement) {
  placements.push_back({placement.number, placement.map, placement.x, placement.y});
}

void Recorder::Tile(const terrainmap::TileInfo& tile) {
  tiles.push_back({tile.line, tile.number, tile.x, tile.y, tile.width, tile.breadth,
                   std::string(tile.name), std::string(tile.multiplier), tile.force_edges});
}

std::string CheckDocument(std::string_view text, Recorder* recorder) {
  terrainmap::ReaderOptions options;
  options.strict_line_ends = true;
  return terrainmap::CheckDescription(text, recorder, options);
}

std::string TileText(const RecordedTile& tile) {
  std::string text = std::to_string(tile.width) + " " + std::to_string(tile.x) + "," +
                     std::to_string(tile.y) + " " + tile.name + " " + tile.multiplier;
  if (tile.force_edges != 0) {
    text += " ";
    for (const auto& [bit, letter] :
         {std::pair{terrainmap::kNorth, 'N'}, std::pair{terrainmap::kSouth, 'S'},
          std::pair{terrainmap::kEast, 'E'}, std::pair{terrainmap::kWest, 'W'}}) {
      if ((tile.force_edges & bit) != 0) {
        text += letter;
      }
    }
  }
  return text;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace terraindesc::test
