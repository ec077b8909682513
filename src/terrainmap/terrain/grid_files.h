// The elevation files of a terrain, each looked for as --files looks for it (the same folder,
// the same letter-case rule) and read whole when a tile first names it, while the description
// streams past: each distinct file is read once, kept as the picture needs it for the tile that
// first names it. A file first named by a tile out of the window drawn keeps its edges alone, and
// is read once more if a tile in the window names it later.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "port/files.h"
#include "terrainmap/files/folder_lookup.h"
#include "terrainmap/names/names.h"
#include "terrainmap/terrain/footprint.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/tile.h"

namespace terrainmap::surface {

// Looks for the file name (a description's bytes) in folder as --files does: where Windows
// would open it, whatever its letter case. nullopt when it is not there.
std::optional<port::NativeName> FindAsFilesDo(FolderLookup& lookup, const port::NativeName& folder,
                                              std::string_view name, const Names& names);

struct GridFile {
  std::string name;         // as the description writes it
  uint64_t first_line = 0;  // of the section of its first tile
  uint64_t tiles = 0;
  bool found = false;
  bool read = false;     // its grid read whole, and a grid
  bool in_view = false;  // kept for the picture, not as edges alone
  bool read_again = false;
  std::string error;  // why a file that was found was not read
  port::NativeName path;
  GridSummary grid;
};

class GridFiles {
 public:
  explicit GridFiles(const Names& names) : names_(names) {}

  // Where the files are (nullopt: nowhere this machine has), and what the picture draws of the
  // terrain (width by breadth cells).
  void Start(std::optional<port::NativeName> folder, const View& view, int64_t width,
             int64_t breadth);

  // The index of the file tile names (name), found and read when it is new; lattice: that of
  // the tiles so far (tile's too).
  uint32_t Named(std::string_view name, const TerrainTile& tile, int64_t lattice);

  // The grid of file index, or nullptr when it was not read.
  const GridSummary* GridOf(uint32_t index) const {
    return files_[index].read ? &files_[index].grid : nullptr;
  }
  const std::deque<GridFile>& files() const { return files_; }
  // The index of the file called name, or UINT32_MAX.
  uint32_t IndexOf(std::string_view name) const;
  // Frees the files' grids, once their verdicts are told.
  void Release();

 private:
  // Reads the file's grid, kept as tile wants it; leaves what was read before when it cannot.
  void Read(GridFile& file, const TerrainTile& tile, int64_t lattice);

  // The bytes of blocks kept finer than a pixel, at most: beyond, a file is kept in blocks of a
  // pixel, laid for the tile that first names it (as a file of its own for each tile wants).
  static constexpr int64_t kMostFineBytes = int64_t{8} << 20;

  const Names& names_;
  std::optional<port::NativeName> folder_;
  View view_;
  int64_t width_ = 0, breadth_ = 0;
  int64_t fine_bytes_ = 0;
  FolderLookup lookup_;
  std::deque<GridFile> files_;
  std::unordered_map<std::string_view, uint32_t> by_name_;  // views of files_' names
  std::string_view last_name_;                              // the file the tile before named
  uint32_t last_ = UINT32_MAX;
};

}  // namespace terrainmap::surface
