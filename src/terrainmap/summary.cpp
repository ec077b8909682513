// What a whole description holds, counted from its sections and told in a few lines.
#include "terrainmap/summary.h"

#include "format/facts.h"
#include "terrainmap/names/words.h"

namespace terrainmap {
namespace {

// FNV-1a, 64 bits whatever the size of size_t: names told apart as surely on 32-bit Windows.
uint64_t NameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  return hash;
}

}  // namespace

void Summary::Header(const HeaderInfo& header) {
  terrain_type_ = header.terrain_type;
  width_ = header.width;
  breadth_ = header.breadth;
}

void Summary::Tile(const TileInfo& tile) {
  ++tiles_;
  const uint64_t file = NameHash(tile.name);
  // Tiles of one file mostly come one after another.
  if (tiles_ > 1 && file == last_file_) {
    return;
  }
  last_file_ = file;
  if (files_.size() < counted_files_) {
    files_.insert(file);
  } else if (files_.count(file) == 0) {
    more_files_ = true;
  }
}

std::string Summary::Layout() const {
  std::string size = std::to_string(width_) + " by " + std::to_string(breadth_) + " cells";
  if (width_ % terrain::kBlockCells == 0 && breadth_ % terrain::kBlockCells == 0) {
    size += " (" + std::to_string(width_ / terrain::kBlockCells) + " by " +
            std::to_string(breadth_ / terrain::kBlockCells) + " blocks)";
  }
  return terrain_type_ + ", " + size;
}

std::string Summary::Text(std::string_view source) const {
  const std::string files =
      (more_files_ ? "more than " : "") + Counted(files_.size(), "elevation file");
  return "terrainmap: " + std::string(source) + " is whole.\n" + "  layout:      " + Layout() +
         "\n" + "  tiles:       " + std::to_string(tiles_) + ", of " + files + "\n" +
         "  textures:    " + Counted(maps_, "texture map") + ", " +
         Counted(placements_, "placement") + "\n";
}

std::string Summary::Verdict(std::string_view source) const {
  return "terrainmap: " + std::string(source) + " is whole: " + Layout();
}

}  // namespace terrainmap
