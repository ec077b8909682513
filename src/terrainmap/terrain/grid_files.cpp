// Finding and reading the elevation files as tiles first name them.
#include "terrainmap/terrain/grid_files.h"

#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/preflight.h"

namespace terrainmap::surface {

std::optional<port::NativeName> FindAsFilesDo(FolderLookup& lookup, const port::NativeName& folder,
                                              std::string_view name, const Names& names) {
  const std::string_view opened = AsWindowsOpens(name);
  const std::string decoded = IsAscii(opened) ? std::string(opened) : names.Decode(opened);
  port::NamePlace places[2];
  const size_t count = port::NamePlaces(folder, opened, decoded, places);
  for (size_t place = 0; place < count; ++place) {
    const Found found = lookup.Find(folder, places[place]);
    if (found.presence == port::Presence::kFile) {
      return found.path.empty() ? port::PathOf(folder, places[place]) : found.path;
    }
  }
  return std::nullopt;
}

void GridFiles::Start(std::optional<port::NativeName> folder, const View& view, int64_t width,
                      int64_t breadth) {
  folder_ = std::move(folder);
  view_ = view;
  width_ = width;
  breadth_ = breadth;
}

uint32_t GridFiles::IndexOf(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? UINT32_MAX : found->second;
}

void GridFiles::Release() {
  by_name_.clear();
  files_.clear();
  last_ = UINT32_MAX;
}

uint32_t GridFiles::Named(std::string_view name, const TerrainTile& tile, int64_t lattice) {
  if (last_ == UINT32_MAX || name != last_name_) {  // tiles mostly name the file the tile before
    last_ = IndexOf(name);
    if (last_ == UINT32_MAX) {
      last_ = static_cast<uint32_t>(files_.size());
      GridFile& file = files_.emplace_back();
      file.name = name;
      file.first_line = tile.line;
      by_name_.emplace(file.name, last_);
      if (folder_) {
        const std::optional<port::NativeName> path = FindAsFilesDo(lookup_, *folder_, name, names_);
        file.found = path.has_value();
        file.path = path.value_or(port::NativeName());
      }
      if (file.found) {
        Read(file, tile, lattice);
      }
    }
    last_name_ = files_[last_].name;
  }
  GridFile& file = files_[last_];
  ++file.tiles;
  if (file.read && !file.in_view && !file.read_again && InView(view_, tile)) {
    file.read_again = true;
    Read(file, tile, lattice);
  }
  return last_;
}

void GridFiles::Read(GridFile& file, const TerrainTile& tile, int64_t lattice) {
  // Its header first, held to --files' rule for a grid, so that what --files calls no grid is
  // not read here either.
  std::string start, error;
  uint64_t size = 0;
  if (!port::ReadStart(file.path, kHeaderBytes, &start, &size, &error)) {
    file.error = "it cannot be read: " + error;
    return;
  }
  GridHeader header;
  if (const std::string fault = ReadGrid(start, size, &header); !fault.empty()) {
    file.error = "it is not a grid that reads: " + fault;
    return;
  }
  port::Input input;
  if (!input.Open(file.path, &error)) {
    file.error = "it cannot be read: " + error;
    return;
  }
  // Blocks that make whole footprints of every tile on the lattice, while they fit.
  constexpr int64_t kBlockBytes = sizeof(double) + 2 * sizeof(float);  // of its tables
  bool fine = false;
  GridReader reader([&](int64_t columns, int64_t rows) {
    int64_t block = FineBlock(view_, lattice);
    fine = block < view_.step &&
           fine_bytes_ + BlocksFor(tile, columns, rows, block) * kBlockBytes <= kMostFineBytes;
    return LayoutFor(view_, tile, columns, rows, width_, breadth_, fine ? block : view_.step);
  });
  for (;;) {
    std::string_view chunk;
    if (!input.Next(&chunk, &error)) {
      file.error = "it cannot be read: " + error;
      return;
    }
    if (chunk.empty()) {
      break;
    }
    reader.Feed(chunk);
  }
  GridSummary grid = reader.Finish();
  if (grid.edges[0].empty()) {
    file.error = "it cannot be read as a grid";
    return;
  }
  // Read again, the same grid kept more finely: its edges, which the seams hold, are the same.
  if (fine) {
    fine_bytes_ += (grid.block_columns + 1) * (grid.block_rows + 1) * kBlockBytes;
  }
  file.grid = std::move(grid);
  file.error.clear();
  file.read = true;
  file.in_view = InView(view_, tile);
}

}  // namespace terrainmap::surface
