// Terrain descriptions read for tests by terrainmap's reader.
#include "support/description.h"

#include <algorithm>

#include "support/in_process.h"

namespace test_support {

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

std::string DocumentOf(const std::string& width, bool national, const std::string& base) {
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", base};
  if (national) {
    args.push_back("tile.tga");
  }
  return RunInProcess(args).out;
}

namespace {

// name, and which of the lines alike it means: "Base#2" is the second Base, "Base" the first.
std::pair<std::string_view, uint64_t> Occurrence(std::string_view name) {
  const size_t hash = name.rfind('#');
  if (hash == name.npos || hash + 1 == name.size() ||
      name.find_first_not_of("0123456789", hash + 1) != name.npos) {
    return {name, 1};
  }
  return {name.substr(0, hash), std::stoull(std::string(name.substr(hash + 1)))};
}

}  // namespace

uint64_t LineOfPlace(std::string_view description, std::string_view place) {
  const size_t close = place.find(']');
  if (!place.starts_with('[') || close == place.npos) {
    return 0;
  }
  const size_t space = place.find(' ', close);
  auto [header, header_count] = Occurrence(place.substr(0, space));
  auto [key, key_count] = Occurrence(space == place.npos ? "" : place.substr(space + 1));
  bool inside = false;
  // Lines end in LF, a CR before it left out, as the reader counts them.
  for (uint64_t number = 1, start = 0; start < description.size(); ++number) {
    const size_t end = std::min(description.find('\n', start), description.size());
    std::string_view line = description.substr(start, end - start);
    line = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
    start = end + 1;
    if (!inside) {
      inside = line == header && --header_count == 0;
      if (inside && key.empty()) {
        return number;
      }
    } else if (line.starts_with('[')) {
      return 0;
    } else if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=' &&
               --key_count == 0) {
      return number;
    }
  }
  return 0;
}

std::string WithLinesOfPlaces(std::string_view text, std::string_view description) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find('{', at), close = text.find('}', open);
    const uint64_t line =
        close == text.npos ? 0 : LineOfPlace(description, text.substr(open + 1, close - open - 1));
    if (line == 0) {
      const size_t end = open == text.npos ? text.size() : open + 1;
      out += text.substr(at, end - at);
      at = end;
    } else {
      out += std::string(text.substr(at, open - at)) + std::to_string(line);
      at = close + 1;
    }
  }
  return out;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

std::string DescriptionOf(int64_t side, const std::vector<TileSpec>& tiles,
                          const std::vector<std::pair<int64_t, int64_t>>& placements,
                          int64_t map_coverage) {
  const std::string n = std::to_string(side);
  std::string text = "[ElevationData]\r\nGridResolutionInFeet=3.0\r\nTerrainType=BAJA\r\n";
  text +=
      "TotalElevationFiles=" + std::to_string(tiles.size()) +
      "\r\nTotalTextureMapFiles=1\r\nTotalTexturePlacements=" + std::to_string(placements.size()) +
      "\r\nTotalTargetWidth=" + n + "\r\nTotalTargetBreadth=" + n +
      "\r\nElevationFormat=ASC\r\nElevationDefault=0\r\nElevationAtEdge=15.0\r\n"
      "TextureFormat=8\r\nShareTextures=1\r\nUpPropagateTextures=1\r\n"
      "ElevationPath=C:\\X\\\r\nTextureMapPath=C:\\X\\\r\n";
  text += "\r\n[TerrainPalette]\r\nTotalFileSets=1\r\nNumberOfColors=256\r\nFileSet_1=pal.tga\r\n";
  text +=
      "\r\n[TextureMapFile_1]\r\nName=pal.tga\r\nCoverageInGrids=" + std::to_string(map_coverage) +
      "\r\nPixelsPerGrid=4\r\n";
  for (size_t i = 0; i < placements.size(); ++i) {
    text += "\r\n[TexturePlacement_" + std::to_string(i + 1) +
            "]\r\nMapId=1\r\nXIndex=" + std::to_string(placements[i].first) +
            "\r\nYIndex=" + std::to_string(placements[i].second) + "\r\nTransform=NONE\r\n";
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TileSpec& tile = tiles[i];
    const std::string size = std::to_string(tile.side);
    text += "\r\n[ElevationFile_" + std::to_string(i + 1) + "]\r\nWidth=" + size +
            "\r\nBreadth=" + size + "\r\nBaseX=" + std::to_string(tile.x) +
            "\r\nBaseY=" + std::to_string(tile.y) + "\r\nName=" + tile.name +
            "\r\nBase=15.0\r\nVerticalMultiplier=" + tile.multiplier + "\r\n";
    if (!tile.edges.empty()) {
      text += "ForceEdges=" + tile.edges + "\r\n";
    }
  }
  return text;
}

}  // namespace test_support
