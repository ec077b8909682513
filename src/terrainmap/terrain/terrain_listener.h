// --terrain's work while the description is read, once: from its header, the folders the files
// are looked for in (as --files chooses them) and the window drawn; from each tile, its grid
// (found and read when first named), its seams with the tiles before it and its heights in the
// picture; from each texture map and placement, for --look texture, the map's own pixels where
// the placement lays them. A description read from a pipe is measured whole, as one from a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/folder_lookup.h"
#include "terrainmap/reader/sections.h"
#include "terrainmap/terrain/grid_files.h"
#include "terrainmap/terrain/heights.h"
#include "terrainmap/terrain/seams.h"
#include "terrainmap/terrain/shade.h"
#include "terrainmap/terrain/texture.h"

namespace terrainmap::surface {

struct TerrainOptions {
  double tolerance = 0.1;                        // --seam-tolerance, in feet
  std::optional<std::array<int64_t, 4>> window;  // --window X0,Y0,X1,Y1, in cells
  Look look = Look::kRelief;
  std::optional<port::NativeName> output;  // -o FILE, which must be none of the files read
};

// A seam drawn over the picture: its stretch of line, in cells, and whether a tile forces it.
struct DrawnSeam {
  bool vertical, forced;
  int64_t coordinate, from, to;
};

// A texture map as --look texture draws it: drawn, or why not.
struct DrawnMap {
  int64_t number = 0;
  uint64_t line = 0;
  std::string name;
  std::string not_drawn;  // why it is not drawn; "" when it is
  uint64_t placements = 0;
};

class TerrainListener : public Listener {
 public:
  // The seams drawn, at most: the SVG stays under 5 MB.
  static constexpr size_t kMostDrawn = size_t{1} << 14;
  // Placements kept that come before their map's section, at most.
  static constexpr size_t kMostWaiting = size_t{1} << 16;

  // list hears each section before this listener does; folders, names and reading say where and
  // how the files are looked for, as --files looks for them.
  TerrainListener(const FileList& list, const Folders& folders, const Names& names,
                  const NameReading& reading, const TerrainOptions& options);

  void Header(const HeaderInfo& header) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;
  void End() override;

  // Frees what the reading gathered (the grids, the raster, the seams, the textures) once the
  // picture's pixels are made from it; the counts stay.
  void Release();

  const TerrainOptions& options() const { return options_; }
  bool started() const { return raster_.has_value(); }  // the header was read
  int64_t width() const { return width_; }
  int64_t breadth() const { return breadth_; }
  double resolution() const { return resolution_; }
  const View& view() const { return view_; }
  uint64_t tiles() const { return tiles_; }
  uint64_t upside_down() const { return upside_down_; }
  uint64_t not_read_tiles() const { return not_read_tiles_; }
  int64_t smallest_tile() const { return smallest_tile_; }
  const GridFiles& grids() const { return grids_; }
  const HeightRaster& raster() const { return *raster_; }
  const SeamFinder& finder() const { return *finder_; }
  const TextureRaster* textures() const { return textures_ ? &*textures_ : nullptr; }
  const std::vector<DrawnMap>& maps() const { return maps_; }
  const std::vector<DrawnSeam>& seams() const { return seams_; }
  uint64_t seams_not_drawn() const { return seams_not_drawn_; }
  // Placements not drawn as the texture's: those with a Transform other than NONE (and the
  // first of them), and those that came before their map's section beyond kMostWaiting.
  uint64_t transformed() const { return transformed_; }
  const PlacementInfo& first_transformed() const { return first_transformed_; }
  const std::string& first_transform() const { return first_transform_; }
  uint64_t unplaced() const { return unplaced_; }

 private:
  void Seen(const Seam& seam);

  const FileList& list_;
  const Folders& folders_;
  const Names& names_;
  const NameReading& reading_;
  TerrainOptions options_;
  int64_t width_ = 0, breadth_ = 0;
  double resolution_ = 0;
  View view_;
  uint64_t tiles_ = 0, upside_down_ = 0, not_read_tiles_ = 0;
  int64_t smallest_tile_ = INT64_MAX;
  Lattice lattice_;
  GridFiles grids_;
  uint32_t last_file_ = UINT32_MAX;  // the file of the tile before, and its grid
  const GridSummary* last_grid_ = nullptr;
  std::optional<HeightRaster> raster_;
  std::optional<SeamFinder> finder_;
  std::optional<TextureRaster> textures_;
  std::optional<port::NativeName> texture_folder_;
  FolderLookup texture_lookup_;
  std::vector<DrawnMap> maps_;
  std::unordered_map<int64_t, size_t> map_at_;   // maps_ by number
  std::vector<std::array<int64_t, 3>> waiting_;  // map, x and y of placements before their map
  uint64_t unplaced_ = 0;
  uint64_t transformed_ = 0;
  PlacementInfo first_transformed_{};
  std::string first_transform_;
  std::vector<DrawnSeam> seams_;
  uint64_t seams_not_drawn_ = 0;
};

}  // namespace terrainmap::surface
