// Collecting the files a description names.
#include "terrainmap/files/file_list.h"

#include <algorithm>

namespace terrainmap {

// Flushes the waiting tiles first so that their new files are added before this name, then
// reserves room for one more file, because the three-argument Find needs that room and does not
// make it.
NamedFile& FileList::Find(Folder folder, std::string_view name) {
  Flush();
  table_.Reserve(1);
  return Find(folder, name, FileTable::HashOf(folder, name));
}

NamedFile& FileList::Find(Folder folder, std::string_view name, uint64_t hash) {
  // Records the index so that Tile can count a repeat of the same name without a lookup.
  last_ = table_.Find(folder, name, hash);
  return table_.files()[last_];
}

void FileList::Flush() {
  if (waiting_.empty()) {
    return;
  }
  // Reserves room for every waiting tile at once, since each one may be a new file.
  table_.Reserve(waiting_.size());
  // Read each waiting tile's first slot before any is looked at: the reads go out together.
  uint64_t touched = 0;
  for (const Waiting& tile : waiting_) {
    touched += table_.FirstSlot(tile.hash);
  }
  // Keeping the sum in a member means the slot reads are used, so they are not dropped as unused.
  touched_ += touched;
  for (const Waiting& tile : waiting_) {
    const std::string_view name =
        std::string_view(waiting_names_).substr(tile.name_at, tile.name_size);
    Count(Find(Folder::kElevation, name, tile.hash), tile.width, tile.breadth);
  }
  waiting_.clear();
  waiting_names_.clear();
}

void FileList::Header(const HeaderInfo& header) {
  elevation_path_ = header.elevation_path;
  texture_map_path_ = header.texture_map_path;
  texture_format_ = header.texture_format;
}

void FileList::Palette(const PaletteInfo& palette) {
  colours_ = palette.colours;
}

void FileList::FileSet(const FileSetInfo& file_set) {
  Find(Folder::kTextures, file_set.name).palette = true;
}

void FileList::Map(const MapInfo& map) {
  NamedFile& file = Find(Folder::kTextures, map.name);
  // The first map to name a file gets the ListedMap, and later maps naming it are added as others.
  // Sizes are compared as coverage times pixels_per_grid, so 256×2 and 128×4 (both 512) do not
  // differ.
  if (file.map == NamedFile::kNoMap) {
    file.map = static_cast<uint32_t>(maps_.size());
    maps_.push_back({map.number, map.coverage, map.pixels_per_grid, {}});
    return;
  }
  ListedMap& first = maps_[file.map];
  first.others.push_back(map.number);
  if (map.coverage * map.pixels_per_grid != first.coverage * first.pixels_per_grid) {
    first.sizes_differ = true;
  }
}

void FileList::Placement(const PlacementInfo& placement) {
  // The cached pointer stays valid when placements_ grows, because inserting into an unordered_map
  // keeps references to existing elements.
  if (last_placed_ == nullptr || placement.map != last_map_) {  // mostly the map of the last one
    last_map_ = placement.map;
    last_placed_ = &placements_[placement.map];
  }
  ++*last_placed_;
}

uint64_t FileList::PlacementsOf(int64_t map) const {
  const auto found = placements_.find(map);
  return found == placements_.end() ? 0 : found->second;
}

uint64_t FileList::PlacementsOf(const ListedMap& map) const {
  uint64_t placements = PlacementsOf(map.number);
  for (const int64_t other : map.others) {
    placements += PlacementsOf(other);
  }
  return placements;
}

void FileList::Count(NamedFile& file, int64_t width, int64_t breadth) {
  // The first tile sets the side. For example, 128×128 and then 128×64 marks the sides as
  // differing.
  if (file.tiles++ == 0) {
    file.tile_side = static_cast<int32_t>(width);
  }
  if (width != breadth || width != file.tile_side) {
    file.tile_sides_differ = true;
  }
}

void FileList::Tile(const TileInfo& tile) {
  std::deque<NamedFile>& files = table_.files();
  if (last_ < files.size() && files[last_].folder == Folder::kElevation &&
      NameOf(files[last_]) == tile.name) {
    Count(files[last_], tile.width, tile.breadth);  // the file the last tile named
    return;
  }
  if (tile.name.size() > kLongName) {  // looked up at once, so that a batch stays small
    Flush();
    Count(Find(Folder::kElevation, tile.name), tile.width, tile.breadth);
    return;
  }
  // The name is copied into waiting_names_ and kept as an offset, because appending may move that
  // string's bytes.
  waiting_.push_back({FileTable::HashOf(Folder::kElevation, tile.name), waiting_names_.size(),
                      static_cast<uint32_t>(tile.name.size()), tile.width, tile.breadth});
  waiting_names_.append(tile.name);
  if (waiting_.size() == kBatch) {
    Flush();
  }
}

void FileList::End() {
  // Counts any tiles still waiting in a partial batch.
  Flush();
}

}  // namespace terrainmap
