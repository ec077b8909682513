// The files a description names: every distinct name once, with what it is to the description
// (the palette, a texture map and its placements, an elevation file and its tiles) and what the
// description therefore expects of it. Collected while the description is read, in memory that
// grows with the number of distinct names, not with the number of tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terrainmap/files/file_table.h"
#include "terrainmap/reader/sections.h"

namespace terrainmap {

// A texture map, as the list knows it: the first whose file is this one, and the numbers of the
// others whose file it is too.
struct ListedMap {
  int64_t number;
  int64_t coverage, pixels_per_grid;
  std::vector<int64_t> others;
  bool sizes_differ = false;  // some of those want another size of image
};

class FileList : public Listener {
 public:
  // The sections as the reader hands them on (see Listener): the paths and what the palette
  // and the header expect of the images; each file that a file set, a texture map or a tile
  // names, counted with what it is to them; the placements of each map. After End, the list is
  // whole.
  void Header(const HeaderInfo& header) override;
  void Palette(const PaletteInfo& palette) override;
  void FileSet(const FileSetInfo& file_set) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;
  void End() override;

  // After End: the files, in the order the description first names each.
  const std::deque<NamedFile>& files() const { return table_.files(); }
  std::string_view NameOf(const NamedFile& file) const { return table_.NameOf(file); }
  // The texture maps, in the order read; and how many placements place map number `map`, or
  // any of the maps listed as one.
  const std::vector<ListedMap>& maps() const { return maps_; }
  uint64_t PlacementsOf(int64_t map) const;
  uint64_t PlacementsOf(const ListedMap& map) const;

  // From the header and the palette.
  std::string_view elevation_path() const { return elevation_path_; }
  std::string_view texture_map_path() const { return texture_map_path_; }
  int64_t texture_format() const { return texture_format_; }
  int64_t colours() const { return colours_; }

 private:
  // A tile not yet counted, waiting in a batch.
  struct Waiting {
    uint64_t hash;
    size_t name_at;  // in waiting_names_
    uint32_t name_size;
    int64_t width, breadth;
  };
  // Tiles are looked up a batch at a time: the slots of a whole batch are read first, so that
  // the memory serves them together rather than one after another.
  static constexpr size_t kBatch = 64;
  // A name longer than this is looked up at once, not in a batch.
  static constexpr size_t kLongName = 4096;

  // The file of name in folder, added when new; hash is FileTable::HashOf(folder, name), and the
  // table has room for it. The second counts the waiting tiles and makes the room first.
  NamedFile& Find(Folder folder, std::string_view name, uint64_t hash);
  NamedFile& Find(Folder folder, std::string_view name);
  // Counts the waiting tiles into their files.
  void Flush();
  static void Count(NamedFile& file, int64_t width, int64_t breadth);

  FileTable table_;
  size_t last_ = SIZE_MAX;  // the file found last: tiles mostly repeat it
  std::vector<Waiting> waiting_;
  std::string waiting_names_;
  uint64_t touched_ = 0;  // what the slots read ahead add up to, so that they are read
  std::vector<ListedMap> maps_;
  std::unordered_map<int64_t, uint64_t> placements_;  // by texture map
  int64_t last_map_ = 0;                              // the map the last placement placed,
  uint64_t* last_placed_ = nullptr;                   // and its count
  std::string elevation_path_, texture_map_path_;
  int64_t texture_format_ = 0, colours_ = 0;
};

}  // namespace terrainmap
