// The list of files a description names.
#include "terrainmap/file_list.h"

#include <algorithm>

#include "port/port.h"

namespace terrainmap {
namespace {

std::string Count(uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

FileList::File* FileList::Find(std::string_view name) {
  if (last_ < files_.size() && files_[last_].name == name) {
    return &files_[last_];
  }
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].name == name) {
      last_ = i;
      return &files_[i];
    }
  }
  if (files_.size() == kMaxFiles) {
    unlisted_ = true;
    return nullptr;
  }
  File file;
  file.name = name;
  files_.push_back(std::move(file));
  last_ = files_.size() - 1;
  return &files_.back();
}

void FileList::FileSet(const FileSetInfo& file_set) {
  if (File* file = Find(file_set.name)) {
    file->palette = true;
  }
}

void FileList::Map(const MapInfo& map) {
  if (File* file = Find(map.name)) {
    if (file->maps.empty()) {
      file->coverage = map.coverage;
    }
    file->maps.push_back(map.number);
    map_files_.emplace_back(map.number, static_cast<size_t>(file - files_.data()));
  }
}

void FileList::Placement(const PlacementInfo& placement) {
  for (const auto& [number, index] : map_files_) {
    if (number == placement.map) {
      ++files_[index].placements;
      return;
    }
  }
}

void FileList::Tile(const TileInfo& tile) {
  if (File* file = Find(tile.name)) {
    ++file->tiles;
    for (const int64_t size : {tile.width, tile.breadth}) {
      if (std::find(file->sizes.begin(), file->sizes.end(), size) == file->sizes.end()) {
        file->sizes.push_back(size);
      }
    }
  }
}

std::string FileList::Report(const std::filesystem::path* dir, size_t* missing) const {
  std::string report;
  size_t lacked = 0;
  for (const File& file : files_) {
    std::vector<std::string> roles;
    if (file.palette) {
      roles.push_back("palette");
    }
    if (!file.maps.empty()) {
      std::string maps = file.maps.size() == 1 ? "texture map " : "texture maps ";
      for (size_t i = 0; i < file.maps.size(); ++i) {
        maps += (i > 0 ? ", " : "") + std::to_string(file.maps[i]);
      }
      roles.push_back(maps + " (" + std::to_string(file.coverage) + " cells a side), " +
                      Count(file.placements, "placement", "placements"));
    }
    if (file.tiles > 0) {
      std::vector<int64_t> sizes = file.sizes;
      std::sort(sizes.begin(), sizes.end());
      std::string cells;
      for (size_t i = 0; i < sizes.size(); ++i) {
        cells += (i > 0 ? " and " : "") + std::to_string(sizes[i]);
      }
      roles.push_back("elevation, " + cells + "-cell tiles, " + Count(file.tiles, "tile", "tiles"));
    }
    report += Printable(file.name, 4096) + ":";
    for (size_t i = 0; i < roles.size(); ++i) {
      report += (i > 0 ? "; " : " ") + roles[i];
    }
    if (dir != nullptr) {
      const bool present = terraindesc::port::IsFileIn(*dir, file.name);
      report += present ? " [present]" : " [missing]";
      lacked += present ? 0 : 1;
    }
    report += "\n";
  }
  if (unlisted_) {
    report += "... and more files: the list stops at " + std::to_string(kMaxFiles) + "\n";
  }
  if (missing != nullptr) {
    *missing = lacked;
  }
  return report;
}

}  // namespace terrainmap
