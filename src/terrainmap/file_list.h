// The files a description names: every distinct name once, with what it is to the description
// (the palette, a texture map and its placements, an elevation file and its tiles) and what the
// description therefore expects of it. Collected while the description is read, in memory that
// grows with the number of distinct names, not with the number of tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terrainmap/sections.h"

namespace terrainmap {

// Where the reading program looks for a file: texture maps and the palette in TextureMapPath,
// elevation files in ElevationPath. A name used both ways is listed once for each.
enum class Folder : uint8_t { kTextures, kElevation };

struct NamedFile {
  Folder folder;
  uint64_t name_at = 0;  // of its name in the list's names
  uint32_t name_size = 0;
  bool palette = false;
  // Texture maps: the first map it is, how many maps it is, and the first map's size.
  int64_t first_map = 0;
  uint32_t maps = 0;
  int64_t coverage = 0, pixels_per_grid = 0;
  bool maps_differ = false;  // maps of other sizes use it too
  // Elevation: its tiles, and their side in cells when they all have one.
  uint64_t tiles = 0;
  int64_t tile_side = 0;
  bool tile_sides_differ = false;  // some tile is not square, or another size
};

class FileList : public Listener {
 public:
  void Header(const HeaderInfo& header) override;
  void Palette(const PaletteInfo& palette) override;
  void FileSet(const FileSetInfo& file_set) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;

  // The files, in the order the description first names each.
  const std::vector<NamedFile>& files() const { return files_; }
  std::string_view NameOf(const NamedFile& file) const {
    return std::string_view(names_).substr(file.name_at, file.name_size);
  }
  // How many placements place texture map `map`.
  uint64_t PlacementsOf(int64_t map) const;

  // From the header and the palette.
  std::string_view elevation_path() const { return elevation_path_; }
  std::string_view texture_map_path() const { return texture_map_path_; }
  int64_t texture_format() const { return texture_format_; }
  int64_t colours() const { return colours_; }

 private:
  // The file of name in folder, added when new.
  NamedFile& Find(Folder folder, std::string_view name);
  void Grow();

  std::vector<NamedFile> files_;
  std::string names_;            // every name once, one after another
  std::vector<uint32_t> slots_;  // open addressing into files_, index + 1; 0 for none
  size_t last_ = SIZE_MAX;       // the file found last: tiles mostly repeat it
  std::unordered_map<int64_t, uint64_t> placements_;  // by texture map
  std::string elevation_path_, texture_map_path_;
  int64_t texture_format_ = 0, colours_ = 0;
};

}  // namespace terrainmap
