// The terrain's work as each section of the description is read.
#include "terrainmap/terrain/terrain_listener.h"

#include <algorithm>

namespace terrainmap::surface {

// Only references to list, folders, names and reading are kept, so each must outlive this
// listener; options are copied, and the grid files are set up from names.
TerrainListener::TerrainListener(const FileList& list, const Folders& folders, const Names& names,
                                 const NameReading& reading, const TerrainOptions& options)
    : list_(list),
      folders_(folders),
      names_(names),
      reading_(reading),
      options_(options),
      grids_(names) {}

void TerrainListener::Header(const HeaderInfo& header) {
  width_ = header.width;
  breadth_ = header.breadth;
  resolution_ = header.resolution;
  // The view is the part of the width × breadth cells that the --window option, if any, asks for.
  view_ = ViewOf(width_, breadth_, options_.window);
  // The folders as --files chooses them, from the list as it stands after the header, which
  // names no file yet; what is said of them is said once the whole list is checked.
  const FileChecks folders = CheckFiles(list_, folders_, names_, reading_);
  grids_.Start(folders.elevation, view_, width_, breadth_);
  texture_folder_ = folders.textures;
  raster_.emplace(view_, width_, breadth_);
  SeamOptions seams;
  seams.tolerance = options_.tolerance;
  seams.heard_over = options_.tolerance;
  seams.width = width_;
  seams.breadth = breadth_;
  // The seam finder starts with no grid summaries and hands each seam it finds to Seen. The lambda
  // holds this listener's address, so the listener must not move while the finder lives.
  finder_.emplace(std::vector<const GridSummary*>{}, seams,
                  [this](const Seam& seam) { Seen(seam); });
  // Texture pixels are gathered only for --look texture; with no TextureRaster, Map and Placement
  // return at once.
  if (options_.look == Look::kTexture) {
    textures_.emplace(view_);
  }
}

void TerrainListener::Seen(const Seam& seam) {
  const View& v = view_;
  // A seam is kept only when its line crosses the view and its stretch overlaps the view along it.
  // For example, a vertical seam at x 5 from y 3 to 8 is kept for a view of x 0..10 by y 0..4; the
  // scene clips it to y 3..4.
  const int64_t low = seam.vertical ? v.x0 : v.y0, high = seam.vertical ? v.x1 : v.y1;
  const auto coordinate = static_cast<int64_t>(seam.vertical ? seam.at_x : seam.at_y);
  const int64_t along_low = seam.vertical ? v.y0 : v.x0;
  const int64_t along_high = seam.vertical ? v.y1 : v.x1;
  if (coordinate < low || coordinate > high || seam.to < along_low || seam.from > along_high) {
    return;
  }
  // Past kMostDrawn, seams are only counted.
  if (seams_.size() >= kMostDrawn) {
    ++seams_not_drawn_;
    return;
  }
  seams_.push_back({seam.vertical, seam.forced, coordinate, seam.from, seam.to});
}

void TerrainListener::Map(const MapInfo& map) {
  if (!textures_) {
    return;
  }
  // The index is taken before emplace_back, so it is the new map's place in maps_. A number that
  // repeats points map_at_ at the later map.
  map_at_[map.number] = maps_.size();
  DrawnMap& drawn = maps_.emplace_back();
  drawn.number = map.number;
  drawn.line = map.line;
  drawn.name = map.name;
  if (!texture_folder_) {
    drawn.not_drawn = "it was not looked for (see the note on its folder)";
    return;
  }
  const std::optional<port::NativeName> path =
      FindAsFilesDo(texture_lookup_, *texture_folder_, map.name, names_);
  // Load gives "" when the map is drawn, else the reason it is not.
  drawn.not_drawn = path ? textures_->Load(map.number, *path, map.coverage, map.pixels_per_grid)
                         : "it is missing";
}

void TerrainListener::Placement(const PlacementInfo& placement) {
  if (!textures_) {
    return;
  }
  // A placement counts for its map once the map's section has been seen, whether or not that map
  // could be drawn.
  if (const auto at = map_at_.find(placement.map); at != map_at_.end()) {
    ++maps_[at->second].placements;
  }
  // Transformed placements are never laid; only the first is kept for the note.
  if (placement.transform != "NONE") {
    if (transformed_++ == 0) {
      first_transformed_ = placement;
      first_transform_ = placement.transform;
    }
    return;
  }
  // When the map was seen but not loaded, the placement is dropped and the tint shows there. Only
  // a map not seen yet makes the placement wait.
  if (textures_->Has(placement.map)) {
    textures_->Place(placement.map, placement.x, placement.y);
  } else if (map_at_.count(placement.map) == 0) {
    // Its map's section comes later, if at all.
    if (waiting_.size() < kMostWaiting) {
      waiting_.push_back({placement.map, placement.x, placement.y});
    } else {
      ++unplaced_;
    }
  }
}

void TerrainListener::End() {
  // The finder exists only after a header; Finish lets it report the seams still open.
  if (finder_) {
    finder_->Finish();
  }
  // Waiting placements whose map never came are dropped without a count.
  for (const auto& [map, x, y] : waiting_) {
    if (const auto at = map_at_.find(map); at != map_at_.end()) {
      ++maps_[at->second].placements;
      textures_->Place(map, x, y);
    }
  }
  waiting_.clear();
}

// Clearing last_file_ and last_grid_ makes any later tile pass its grid to the finder again.
void TerrainListener::Release() {
  raster_.reset();
  finder_.reset();
  textures_.reset();
  grids_.Release();
  last_grid_ = nullptr;
  last_file_ = UINT32_MAX;
}

void TerrainListener::Tile(const TileInfo& t) {
  if (!started()) {
    return;  // a description with no sound header: its findings end the run
  }
  ++tiles_;
  // A negative multiplier turns the tile's heights upside down.
  upside_down_ += t.multiplier_value < 0 ? 1 : 0;
  smallest_tile_ = std::min({smallest_tile_, t.width, t.breadth});
  // The file index is 0 here until Named gives the real one.
  TerrainTile tile{t.line,       t.x, t.y, t.width, t.breadth, 0, t.base, t.multiplier_value,
                   t.force_edges};
  // The lattice takes the tile before Named, which is passed the lattice's side.
  lattice_.Take(tile);
  tile.file = grids_.Named(t.name, tile, lattice_.side());
  const GridSummary* grid = grids_.GridOf(tile.file);
  not_read_tiles_ += grid == nullptr ? 1 : 0;
  // Grid is called only when the file or its grid changes from the tile before, so a run of tiles
  // from one file calls it once.
  if (tile.file != last_file_ || grid != last_grid_) {  // tiles mostly name the file before
    finder_->Grid(tile.file, grid);
    last_file_ = tile.file;
    last_grid_ = grid;
  }
  finder_->Add(tile);
  raster_->Add(tile, grid);
}

}  // namespace terrainmap::surface
