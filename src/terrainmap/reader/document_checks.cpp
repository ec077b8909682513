// The checks of the whole description.
#include "terrainmap/reader/document_checks.h"

#include <algorithm>
#include <string>

namespace terrainmap {

DocumentChecks::DocumentChecks(Listener* listener, Findings& findings, bool check_cover)
    : listener_(listener), findings_(findings), check_cover_(check_cover) {}

void DocumentChecks::Header(const HeaderInfo& header, const HeaderLines& lines) {
  header_ok_ = true;
  width_ = header.width;
  breadth_ = header.breadth;
  lines_ = lines;
  declared_[static_cast<size_t>(SectionKind::kTile)] = header.elevation_files;
  declared_[static_cast<size_t>(SectionKind::kMap)] = header.texture_maps;
  declared_[static_cast<size_t>(SectionKind::kPlacement)] = header.texture_placements;
  // The cover check exists only once a header has been read, sized to the terrain's width and
  // breadth; without check_cover it is never made, so tiles are not added up and wrong_cover()
  // stays nullptr.
  if (check_cover_) {
    cover_.emplace(width_, breadth_);
  }
  if (listener_ != nullptr) {
    listener_->Header(header);
  }
}

void DocumentChecks::Palette(const PaletteInfo& palette) {
  if (listener_ != nullptr) {
    listener_->Palette(palette);
  }
}

void DocumentChecks::FileSet(const FileSetInfo& file_set) {
  if (listener_ != nullptr) {
    listener_->FileSet(file_set);
  }
}

// A placement covers coverage cells from x and y, so it fits when x + coverage <= width: with a
// width of 64 and a coverage of 16, x 48 fits (64) and x 49 does not (65). Before a sound header
// nothing is checked.
void DocumentChecks::CheckReach(int64_t map, int64_t coverage, const Extreme& placement) {
  if (!header_ok_ || (placement.x >= 0 && placement.y >= 0 && placement.x + coverage <= width_ &&
                      placement.y + coverage <= breadth_)) {
    return;
  }
  findings_.Add(placement.line, "[TexturePlacement_" + std::to_string(placement.number) +
                                    "] reaches outside the terrain: texture map " +
                                    std::to_string(map) + " covers " + std::to_string(coverage) +
                                    " cells from " + std::to_string(placement.x) + "," +
                                    std::to_string(placement.y));
}

void DocumentChecks::Map(const MapInfo& map) {
  coverage_[map.number] = map.coverage;
  // Set back to 0 so that the next placement looks its map up again rather than keep a cached
  // coverage of 0 read before this map came.
  last_map_ = 0;
  if (const auto pending = reach_.find(map.number); pending != reach_.end()) {
    const Reach& reach = pending->second;
    // Each of the four ways holds the placement that reached furthest that way among those read
    // before this map; only these can fail, since each bound depends on one coordinate alone.
    for (size_t way = 0; way < reach.size(); ++way) {
      // One placement may reach furthest more than one way: check it once.
      const bool before = std::any_of(reach.begin(), reach.begin() + way, [&](const auto& other) {
        return other && reach[way] && other->number == reach[way]->number;
      });
      if (reach[way] && !before) {
        CheckReach(map.number, map.coverage, *reach[way]);
      }
    }
    // Once checked, the kept placements are dropped; later placements of this map find its
    // coverage and are checked as they come.
    reach_.erase(pending);
  }
  if (listener_ != nullptr) {
    listener_->Map(map);
  }
}

void DocumentChecks::Placement(const PlacementInfo& placement) {
  // Kept for Finish, which holds the highest MapId against the number of texture maps; its line is
  // where that finding stands.
  if (placement.map > highest_map_) {
    highest_map_ = placement.map;
    highest_map_line_ = placement.map_line;
  }
  const Extreme here{placement.x, placement.y, placement.line, placement.number};
  if (placement.map != last_map_) {  // placements mostly place the map the last one did
    const auto map = coverage_.find(placement.map);
    last_map_ = placement.map;
    last_coverage_ = map == coverage_.end() ? 0 : map->second;
  }
  if (last_coverage_ > 0) {
    CheckReach(placement.map, last_coverage_, here);
  } else {
    // Its map comes later: keep the placements that reach furthest each way.
    Reach& reach = reach_[placement.map];
    // A placement replaces the kept one only when strictly further, so among equals the first
    // keeps its place; one finding at most is made per way, not one per placement outside.
    const bool further[] = {reach[0] && here.x < reach[0]->x, reach[1] && here.y < reach[1]->y,
                            reach[2] && here.x > reach[2]->x, reach[3] && here.y > reach[3]->y};
    for (size_t way = 0; way < 4; ++way) {
      // An empty way takes the first placement, so the first placement of a map fills all four.
      if (!reach[way] || further[way]) {
        reach[way] = here;
      }
    }
  }
  if (listener_ != nullptr) {
    listener_->Placement(placement);
  }
}

void DocumentChecks::Tile(const TileInfo& tile) {
  // x1 and y1 are one past the tile's east and north cells: a tile at x 90 of width 20 gives x1
  // 110, outside a terrain 100 wide.
  const int64_t x1 = tile.x + tile.width, y1 = tile.y + tile.breadth;
  if (header_ok_ && (tile.x < 0 || tile.y < 0 || x1 > width_ || y1 > breadth_)) {
    findings_.Add(tile.line, "[ElevationFile_" + std::to_string(tile.number) +
                                 "] lies outside the terrain: cells " + std::to_string(tile.x) +
                                 ".." + std::to_string(x1 - 1) + " by " + std::to_string(tile.y) +
                                 ".." + std::to_string(y1 - 1) + " of a terrain of " +
                                 std::to_string(width_) + " by " + std::to_string(breadth_));
    // How far outside tiles reach is kept for Finish, which names it on the size lines; such a
    // tile is neither added to the cover nor handed on.
    reach_x_ = std::max(reach_x_, x1);
    reach_y_ = std::max(reach_y_, y1);
    cover_sound_ = false;
    return;
  }
  // After any tile outside the terrain or broken, no more tiles are added: the sums would no
  // longer tell where the cover goes wrong.
  if (cover_ && cover_sound_) {
    cover_->Add(tile.x, tile.y, tile.width, tile.breadth);
  }
  if (listener_ != nullptr) {
    listener_->Tile(tile);
  }
}

void DocumentChecks::Finish(const SectionCounts& sections, const MapNumbers& map_numbers) {
  if (!header_ok_) {
    return;  // the counts and the square are not known
  }
  for (const SectionRule& rule : kSections) {
    const size_t kind = static_cast<size_t>(rule.kind);
    // Only numbered kinds are counted against the header; the mended finding offers to write the
    // count there is.
    if (rule.numbered && declared_[kind] != sections[kind]) {
      findings_.AddMended(lines_.counts[kind],
                          std::string(rule.count_key) + " is " + std::to_string(declared_[kind]) +
                              " but there are " + std::to_string(sections[kind]) + " [" +
                              std::string(rule.name) + "_n] sections",
                          "writes " + std::to_string(sections[kind]));
    }
  }
  const int64_t maps = sections[static_cast<size_t>(SectionKind::kMap)];
  if (highest_map_ > maps) {
    // When the maps' numbers show what the MapId should be, the finding offers to write it;
    // otherwise it only names the fault.
    const int64_t renumbered = map_numbers.Renumbered(highest_map_);
    std::string what = "MapId " + std::to_string(highest_map_) +
                       " names no texture map: there are " + std::to_string(maps);
    if (renumbered > 0) {
      findings_.AddMended(highest_map_line_, std::move(what),
                          "writes " + std::to_string(renumbered));
    } else {
      findings_.Add(highest_map_line_, std::move(what));
    }
  }
  // Tiles beyond the terrain's east or north edge, whose size the header may have wrong.
  if (reach_x_ > width_) {
    findings_.Add(lines_.size.width, "TotalTargetWidth is " + std::to_string(width_) +
                                         ", and tiles reach " + std::to_string(reach_x_) +
                                         " cells from west to east");
  }
  if (reach_y_ > breadth_) {
    findings_.Add(lines_.size.breadth, "TotalTargetBreadth is " + std::to_string(breadth_) +
                                           ", and tiles reach " + std::to_string(reach_y_) +
                                           " cells from south to north");
  }
  // With no tiles, no cover check is finished, so wrong_cover() stays nullptr and this finding
  // stands in its place.
  if (sections[static_cast<size_t>(SectionKind::kTile)] == 0) {
    // Nothing to add up: the cover's places would be the whole terrain.
    findings_.Add(lines_.counts[static_cast<size_t>(SectionKind::kTile)],
                  "there are no tiles: no [ElevationFile_n] section covers the terrain");
  } else if (cover_ && cover_sound_) {
    // Finish returns false when the tiles do not cover the terrain exactly once; the check is then
    // kept for ReportCoverFaults to name where.
    cover_wrong_ = !cover_->Finish();
  }
}

}  // namespace terrainmap
