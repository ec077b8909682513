// The third layer of the reader: what only the whole description can show. The header's counts
// against the sections there are, every MapId against the texture maps, how far each placement
// reaches, every tile inside the terrain, and the tiles covering it exactly once. Receives the
// sound sections in the order of the description and hands each that passes on to a Listener.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "terrainmap/reader/cover.h"
#include "terrainmap/reader/cover_faults.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/reader/format.h"
#include "terrainmap/reader/mend_rules.h"
#include "terrainmap/reader/sections.h"

namespace terrainmap {

// How many sections of each kind a description holds, in the order of SectionKind.
using SectionCounts = std::array<int64_t, kSectionKinds>;

// Where the header's keys stand that the checks of the whole name in their findings.
struct HeaderLines {
  SizeLines size;                                // TotalTargetWidth, TotalTargetBreadth
  std::array<uint64_t, kSectionKinds> counts{};  // the key that counts each numbered kind
};

class DocumentChecks {
 public:
  // Findings go to findings, the sections that pass to listener (when given). Without
  // check_cover the tiles are not added up into a cover check.
  DocumentChecks(Listener* listener, Findings& findings, bool check_cover = true);

  // Each takes a section read whole and sound, in the order of the description, checks what it
  // can against the sections before it, and hands it on to the listener.
  // The header: the terrain's size and the counts the sections are held to, standing on lines.
  void Header(const HeaderInfo& header, const HeaderLines& lines);
  void Palette(const PaletteInfo& palette);
  void FileSet(const FileSetInfo& file_set);
  // A texture map: the placements before it that place it are held to how far it reaches.
  void Map(const MapInfo& map);
  // A placement: held to how far its map reaches, now or when the map comes.
  void Placement(const PlacementInfo& placement);
  // A tile: inside the terrain, or a finding (and not handed on); added to the cover check.
  void Tile(const TileInfo& tile);
  // A tile section with findings of its own: the cover can no longer be told.
  void BrokenTile() { cover_sound_ = false; }

  // Checks what the whole shows, given how many sections of each kind there were and the
  // numbers the texture maps were written with.
  void Finish(const SectionCounts& sections, const MapNumbers& maps);
  // Tells the listener that the description has ended.
  void End() {
    if (listener_ != nullptr) {
      listener_->End();
    }
  }

  // After Finish: the cover check, when the tiles did not cover the terrain exactly once though
  // each was sound and inside it; nullptr otherwise. size_lines are where the terrain's size is.
  const CoverCheck* wrong_cover() const { return cover_wrong_ ? &*cover_ : nullptr; }
  const SizeLines& size_lines() const { return lines_.size; }

 private:
  // The placements of a texture map not read yet that reach furthest each way: least x, least
  // y, most x, most y.
  struct Extreme {
    int64_t x = 0, y = 0;
    uint64_t line = 0;
    int64_t number = 0;
  };
  using Reach = std::array<std::optional<Extreme>, 4>;

  void CheckReach(int64_t map, int64_t coverage, const Extreme& placement);

  Listener* listener_;
  Findings& findings_;
  bool check_cover_;

  bool header_ok_ = false;
  int64_t width_ = 0, breadth_ = 0;
  SectionCounts declared_{};
  HeaderLines lines_{};
  std::unordered_map<int64_t, int64_t> coverage_;  // of each texture map read, by number
  // The MapId of the last placement, and its map's CoverageInGrids: 0 for a map not read yet.
  int64_t last_map_ = 0, last_coverage_ = 0;
  std::unordered_map<int64_t, Reach> reach_;  // of the placements of maps not read yet
  int64_t highest_map_ = 0;                   // the highest MapId of any placement
  uint64_t highest_map_line_ = 0;
  std::optional<CoverCheck> cover_;
  bool cover_sound_ = true;            // every tile so far was sound and inside the terrain
  int64_t reach_x_ = 0, reach_y_ = 0;  // how far east and north the tiles outside it reach
  bool cover_wrong_ = false;
};

}  // namespace terrainmap
