// The files a description names: what a user still has to provide before the reading program
// can use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/findings.h"
#include "terrainmap/sections.h"

namespace terrainmap {

// Collects every distinct file name of a description with its roles while it is read: the
// palette's file sets, the texture maps (with how far one placement reaches and how many
// placements use each) and the elevation files (with their tile sizes and how many tiles use
// each). Keeps at most kMaxFiles names.
class FileList : public Listener {
 public:
  static constexpr size_t kMaxFiles = 4096;

  void FileSet(const FileSetInfo& file_set) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;

  // One line per file, in the order first named: "NAME: ROLES", and with dir, " [present]" or
  // " [missing]" as dir holds the file or not, counting in *missing (when given) how many it
  // lacks. Names are printed as Printable prints them.
  std::string Report(const std::filesystem::path* dir, size_t* missing = nullptr) const;

 private:
  struct File {
    std::string name;
    bool palette = false;
    std::vector<int64_t> maps;  // the texture maps it is
    int64_t coverage = 0;       // of the first of them
    uint64_t placements = 0;
    uint64_t tiles = 0;
    std::vector<int64_t> sizes;  // of its tiles, in cells, each once
  };

  File* Find(std::string_view name);

  std::vector<File> files_;
  size_t last_ = 0;
  bool unlisted_ = false;                              // names beyond kMaxFiles were left out
  std::vector<std::pair<int64_t, size_t>> map_files_;  // texture map number, its file
};

}  // namespace terrainmap
