// Terrain descriptions read for tests by terrainmap's reader, strict about CR LF line ends as
// terraindesc writes them: whether one is whole, and its sections as plain values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/description_reader.h"

namespace terraindesc::test {

struct RecordedPlacement {
  int64_t number, map, x, y;
  bool operator==(const RecordedPlacement&) const = default;
};
struct RecordedTile {
  uint64_t line;
  int64_t number, x, y, width, breadth;
  std::string name, multiplier;
  unsigned force_edges;
};

// Keeps copies of what the reader hands on.
class Recorder : public terrainmap::Listener {
 public:
  void Header(const terrainmap::HeaderInfo& header) override;
  void FileSet(const terrainmap::FileSetInfo& file_set) override;
  void Map(const terrainmap::MapInfo& map) override;
  void Placement(const terrainmap::PlacementInfo& placement) override;
  void Tile(const terrainmap::TileInfo& tile) override;

  std::string terrain_type, elevation_path, texture_map_path;
  std::vector<std::string> file_sets, maps;  // names, in order
  std::vector<RecordedPlacement> placements;
  std::vector<RecordedTile> tiles;
};

// The findings of the strict reader on text, one "LINE: what" line each; "" when the document is
// whole. Fills *recorder when one is given.
std::string CheckDocument(std::string_view text, Recorder* recorder = nullptr);

// A tile as one line of text for tables: "SIZE X,Y NAME MULTIPLIER [EDGES]".
std::string TileText(const RecordedTile& tile);

// The document's lines with their CR LF ends removed.
std::vector<std::string> Lines(std::string_view text);

}  // namespace terraindesc::test
