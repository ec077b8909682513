// What a whole description holds, told in a few lines for a person at a terminal, where its
// picture would be SVG text of no use; and a listener that hands the sections on to several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "terrainmap/reader/sections.h"

namespace terrainmap {

// Counts what the description's sections hold: its layout and size, its tiles and the elevation
// files they use, its placements and texture maps. Its memory stops growing past counted_files_
// distinct elevation files.
class Summary : public Listener {
 public:
  // Distinct elevation files are counted up to this many, and "more than" said beyond.
  static constexpr size_t kCountedFiles = 100000;

  explicit Summary(size_t counted_files = kCountedFiles) : counted_files_(counted_files) {}

  // The sections of a whole description (see Listener): the layout and size from the header;
  // each map, placement and tile counted, and each tile's file among the distinct ones.
  void Header(const HeaderInfo& header) override;
  void Map(const MapInfo&) override { ++maps_; }
  void Placement(const PlacementInfo&) override { ++placements_; }
  void Tile(const TileInfo& tile) override;

  // "terrainmap: SOURCE is whole." and a line each for the layout, the tiles and the placements,
  // in UTF-8; source is the description's name as text.
  std::string Text(std::string_view source) const;
  // The same in one line, without its end, for one description of several: "terrainmap: SOURCE
  // is whole: BAJA, 1024 by 1024 cells (4 by 4 blocks)".
  std::string Verdict(std::string_view source) const;

 private:
  // "BAJA, 1024 by 1024 cells (4 by 4 blocks)".
  std::string Layout() const;

  size_t counted_files_;
  std::string terrain_type_;
  int64_t width_ = 0, breadth_ = 0;
  uint64_t tiles_ = 0, maps_ = 0, placements_ = 0;
  std::unordered_set<uint64_t> files_;  // a hash of each file's name
  uint64_t last_file_ = 0;              // the hash of the last tile's file
  bool more_files_ = false;             // past counted_files_
};

}  // namespace terrainmap
