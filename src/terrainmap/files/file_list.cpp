// Collecting the files a description names.
#include "terrainmap/files/file_list.h"

#include <algorithm>
#include <functional>

#include "terrainmap/reader/line_source.h"

namespace terrainmap {
namespace {

uint64_t HashOf(Folder folder, std::string_view name) {
  return static_cast<uint64_t>(std::hash<std::string_view>()(name)) * 0x9E3779B97F4A7C15u ^
         static_cast<uint64_t>(folder);
}

// A slot of the table: the upper half of its name's hash beside the file's index + 1, so that
// a search looks at a file only when the hashes agree; 0 for an empty slot.
uint64_t SlotOf(uint64_t hash, size_t index) {
  return (hash & 0xFFFFFFFF00000000u) | static_cast<uint64_t>(index + 1);
}

}  // namespace

void FileList::Reserve(size_t more) {
  if ((files_.size() + more) * 2 <= slots_.size()) {
    return;
  }
  std::vector<uint64_t> slots(std::max<size_t>(64, slots_.size()), 0);
  while ((files_.size() + more) * 2 > slots.size()) {
    slots.resize(slots.size() * 2);
  }
  const size_t mask = slots.size() - 1;
  for (const uint64_t slot : slots_) {
    if (slot == 0) {
      continue;
    }
    // The hash kept in the slot places it again, without a look at its name.
    size_t at = static_cast<size_t>(slot >> 32) & mask;
    while (slots[at] != 0) {
      at = (at + 1) & mask;
    }
    slots[at] = slot;
  }
  slots_.swap(slots);
}

NamedFile& FileList::Find(Folder folder, std::string_view name) {
  Flush();
  Reserve(1);
  return Find(folder, name, HashOf(folder, name));
}

NamedFile& FileList::Find(Folder folder, std::string_view name, uint64_t hash) {
  const size_t mask = slots_.size() - 1;
  size_t at = static_cast<size_t>(hash >> 32) & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if ((slots_[at] ^ hash) >> 32 != 0) {
      continue;
    }
    const size_t index = (slots_[at] & 0xFFFFFFFFu) - 1;
    if (files_[index].folder == folder && NameOf(files_[index]) == name) {
      last_ = index;
      return files_[last_];
    }
  }
  NamedFile file;
  file.folder = folder;
  KeepName(name, &file);
  files_.push_back(file);
  last_ = files_.size() - 1;
  slots_[at] = SlotOf(hash, last_);
  return files_.back();
}

void FileList::KeepName(std::string_view name, NamedFile* file) {
  static_assert(LineSource::kMaxLine <= size_t{1} << 24, "a name's size fits in name_size");
  if (names_.empty() || names_.back().capacity() - names_.back().size() < name.size()) {
    names_.emplace_back().reserve(std::max(kNameBlock, name.size()));
  }
  file->name_block = static_cast<uint32_t>(names_.size() - 1);
  file->name_at = static_cast<uint32_t>(names_.back().size());
  file->name_size = static_cast<uint32_t>(name.size()) & 0xFFFFFFu;
  names_.back().append(name);
}

void FileList::Flush() {
  if (waiting_.empty()) {
    return;
  }
  Reserve(waiting_.size());
  // Read each waiting tile's first slot before any is looked at: the reads go out together.
  const size_t mask = slots_.size() - 1;
  uint64_t touched = 0;
  for (const Waiting& tile : waiting_) {
    touched += slots_[static_cast<size_t>(tile.hash >> 32) & mask];
  }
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
  if (file.tiles++ == 0) {
    file.tile_side = static_cast<int32_t>(width);
  }
  if (width != breadth || width != file.tile_side) {
    file.tile_sides_differ = true;
  }
}

void FileList::Tile(const TileInfo& tile) {
  if (last_ < files_.size() && files_[last_].folder == Folder::kElevation &&
      NameOf(files_[last_]) == tile.name) {
    Count(files_[last_], tile.width, tile.breadth);  // the file the last tile named
    return;
  }
  if (tile.name.size() > kLongName) {  // looked up at once, so that a batch stays small
    Flush();
    Count(Find(Folder::kElevation, tile.name), tile.width, tile.breadth);
    return;
  }
  waiting_.push_back({HashOf(Folder::kElevation, tile.name), waiting_names_.size(),
                      static_cast<uint32_t>(tile.name.size()), tile.width, tile.breadth});
  waiting_names_.append(tile.name);
  if (waiting_.size() == kBatch) {
    Flush();
  }
}

void FileList::End() {
  Flush();
}

}  // namespace terrainmap
