// Collecting the files a description names.
#include "terrainmap/file_list.h"

#include <functional>

namespace terrainmap {
namespace {

// The folder is mixed in by XOR, so one name in both folders makes two entries, each matched on
// folder as well as name.
size_t HashOf(Folder folder, std::string_view name) {
  return std::hash<std::string_view>()(name) ^ static_cast<size_t>(folder);
}

}  // namespace

// Doubles the table, 64 slots at first, keeping its size a power of two so that & mask wraps. It
// then reinserts every file by linear probing. A slot holds a file's index plus one, so 0 marks an
// empty slot.
void FileList::Grow() {
  std::vector<uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (size_t i = 0; i < files_.size(); ++i) {
    size_t at = HashOf(files_[i].folder, NameOf(files_[i])) & mask;
    while (slots[at] != 0) {
      at = (at + 1) & mask;
    }
    slots[at] = static_cast<uint32_t>(i + 1);
  }
  slots_.swap(slots);
}

NamedFile& FileList::Find(Folder folder, std::string_view name) {
  // The file found last is checked first, so sections in a row that name one file skip the
  // hashing.
  if (last_ < files_.size() && files_[last_].folder == folder && NameOf(files_[last_]) == name) {
    return files_[last_];
  }
  // Growing before probing leaves an empty slot for the probe to stop at. With 32 files held, the
  // next call grows 64 slots to 128, even when it finds an existing name.
  if ((files_.size() + 1) * 2 > slots_.size()) {  // keep at most half the slots full
    Grow();
  }
  const size_t mask = slots_.size() - 1;
  size_t at = HashOf(folder, name) & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    const NamedFile& file = files_[slots_[at] - 1];
    if (file.folder == folder && NameOf(file) == name) {
      last_ = slots_[at] - 1;
      return files_[last_];
    }
  }
  // Names are kept end to end in names_, and each file records its offset and length there.
  NamedFile file{folder};
  file.name_at = names_.size();
  file.name_size = static_cast<uint32_t>(name.size());
  names_.append(name);
  files_.push_back(file);
  last_ = files_.size() - 1;
  slots_[at] = static_cast<uint32_t>(files_.size());
  return files_.back();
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
  // Only the first map naming a file sets its sizes. A later map whose coverage times pixels per
  // grid differs sets maps_differ.
  if (file.maps++ == 0) {
    file.first_map = map.number;
    file.coverage = map.coverage;
    file.pixels_per_grid = map.pixels_per_grid;
  } else if (map.coverage * map.pixels_per_grid != file.coverage * file.pixels_per_grid) {
    file.maps_differ = true;
  }
}

void FileList::Placement(const PlacementInfo& placement) {
  ++placements_[placement.map];
}

uint64_t FileList::PlacementsOf(int64_t map) const {
  const auto found = placements_.find(map);
  return found == placements_.end() ? 0 : found->second;
}

void FileList::Tile(const TileInfo& tile) {
  NamedFile& file = Find(Folder::kElevation, tile.name);
  // The tile side comes from the first tile. A tile that is not square, or has another side, sets
  // tile_sides_differ.
  if (file.tiles++ == 0) {
    file.tile_side = tile.width;
  }
  if (tile.width != tile.breadth || tile.width != file.tile_side) {
    file.tile_sides_differ = true;
  }
}

}  // namespace terrainmap
