// --terrain's work after the first reading: the grids read, the tiles read again into the seams
// and the raster, and what is said of them.
#include "terrainmap/terrain/terrain_run.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "port/files.h"
#include "terrainmap/names/words.h"
#include "terrainmap/terrain/grid_number.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/terrain_words.h"
#include "terrainmap/terrain/texture.h"

namespace terrainmap::surface {
namespace {

// How finely a grid is kept: whole where the picture shows its points one by one, in blocks of
// about a raster point where it shows fewer, in one block (its edges alone) outside the window.
struct Keeping {
  int64_t step = 1;       // the raster's cells a point
  int64_t tile_side = 1;  // the side of the file's tiles, in cells
  bool in_window = true;
};

int64_t BlockFor(int64_t columns, int64_t rows, const void* context) {
  const auto& keeping = *static_cast<const Keeping*>(context);
  if (!keeping.in_window) {
    return std::max(columns, rows);
  }
  return std::max<int64_t>(
      1, keeping.step * (std::max(columns, rows) - 1) / std::max<int64_t>(1, keeping.tile_side));
}

// Reads the grid at path, kept as keeping says, into *grid.
bool ReadGridFile(const port::NativeName& path, const Keeping& keeping, GridSummary* grid,
                  std::string* error) {
  port::Input input;
  if (!input.Open(path, error)) {
    return false;
  }
  GridReader reader(BlockFor, &keeping);
  for (;;) {
    std::string_view chunk;
    if (!input.Next(&chunk, error)) {
      return false;
    }
    if (chunk.empty()) {
      break;
    }
    reader.Feed(chunk);
  }
  *grid = reader.Finish();
  return true;
}

// Where the file i of list was found, as CheckFiles found it there.
std::optional<port::NativeName> FoundPath(const FileList& list, const FileChecks& checks, size_t i,
                                          const Names& names) {
  const CheckedFile& file = checks.files[i];
  if (file.found == CheckedFile::kNotFound || !checks.elevation) {
    return std::nullopt;
  }
  const FoundFile& found = checks.found[file.found];
  if (file.other_case && !found.path.empty()) {
    return found.path;
  }
  const std::string_view name = AsWindowsOpens(list.NameOf(list.files()[i]));
  const std::string decoded = IsAscii(name) ? std::string(name) : names.Decode(name);
  port::NamePlace places[2];
  const size_t count = port::NamePlaces(*checks.elevation, name, decoded, places);
  if (file.place >= count) {
    return std::nullopt;
  }
  return port::PathOf(*checks.elevation, places[file.place]);
}

// Hands each tile and each placement on to a function.
class TileFeed : public Listener {
 public:
  TileFeed(std::function<void(const TileInfo&)> tile,
           std::function<void(const PlacementInfo&)> placement)
      : tile_(std::move(tile)), placement_(std::move(placement)) {}
  void Tile(const TileInfo& tile) override { tile_(tile); }
  void Placement(const PlacementInfo& placement) override { placement_(placement); }

 private:
  std::function<void(const TileInfo&)> tile_;
  std::function<void(const PlacementInfo&)> placement_;
};

// Reads source again from its start, handing its tiles to feed; false with the cause in *error
// when it cannot, or reads otherwise than the first time (tiles: how many that found).
bool ReadAgain(Source& source, TileFeed& feed, uint64_t tiles, uint64_t* read, std::string* error) {
  if (source.Rewind(error) != Rewound::kToStart) {
    return false;
  }
  ReaderOptions options;
  options.check_cover = false;
  DescriptionReader reader(&feed, options);
  for (;;) {
    std::string_view chunk;
    if (!source.Next(&chunk, error)) {
      return false;
    }
    if (chunk.empty()) {
      break;
    }
    reader.Feed(chunk);
  }
  if (!reader.Finish().empty() || *read != tiles) {
    *error = "it changed between readings";
    return false;
  }
  return true;
}

// The elevation files: what --files found of each, read when it is a grid that reads.
struct Grids {
  std::vector<GridSummary> summaries;    // by file of the list, for elevation files
  std::vector<const GridSummary*> read;  // nullptr for a file not read
  std::unordered_map<std::string_view, uint32_t> by_name;  // elevation files, by name
};

void ReadGrids(const FileList& list, const FileChecks& checks, const TerrainCollector& collected,
               const Names& names, const View& view, Grids* grids, TerrainResult* result) {
  const size_t count = list.files().size();
  grids->summaries.resize(count);
  grids->read.assign(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    const NamedFile& named = list.files()[i];
    if (named.folder != Folder::kElevation) {
      continue;
    }
    const std::string_view name = list.NameOf(named);
    grids->by_name.emplace(name, static_cast<uint32_t>(i));
    const auto collected_file = collected.files().find(std::string(name));
    const uint64_t line =
        collected_file == collected.files().end() ? 0 : collected_file->second.first_line;
    const uint64_t tiles = named.tiles;
    const std::string shown = names.Quoted(name);
    const CheckedFile& checked = checks.files[i];
    const FoundFile* found =
        checked.found == CheckedFile::kNotFound ? nullptr : &checks.found[checked.found];
    const std::string not_read =
        "; its " + Counted(tiles, "tile is", "tiles are") + " not read, and drawn hatched";
    if (checked.state == FileState::kMissing || checked.state == FileState::kNotLookedFor) {
      result->findings.Add(
          line, shown +
                    (checked.state == FileState::kMissing
                         ? " is missing"
                         : " was not looked for (see the note on its folder)") +
                    (found != nullptr && !found->fault.empty() ? " (" + found->fault + ")" : "") +
                    not_read);
      continue;
    }
    if (found == nullptr) {
      continue;
    }
    if (checked.state == FileState::kWrong) {
      result->findings.Add(line, shown + " is not as the description expects: " + found->fault +
                                     (found->what.ends_with("grid") ? "" : not_read));
      if (!found->what.ends_with("grid")) {
        continue;
      }
    }
    const std::optional<port::NativeName> path = FoundPath(list, checks, i, names);
    Keeping keeping{view.step, std::max<int64_t>(1, named.tile_side),
                    collected_file == collected.files().end() || collected_file->second.in_window};
    std::string error;
    GridSummary& grid = grids->summaries[i];
    if (!path || !ReadGridFile(*path, keeping, &grid, &error)) {
      result->findings.Add(line, shown + " cannot be read: " + error + not_read);
      continue;
    }
    const std::string faults = GridFaults(grid);
    if (!faults.empty()) {
      result->findings.Add(line, shown + " " + faults);
    }
    result->files.push_back(Names().Show(port::NativeText(*path), 200) + ": " +
                            GridHolds(grid, tiles));
    if (grid.edges[0].empty()) {
      result->findings.Add(line, shown + " cannot be read as a grid" + not_read);
      continue;
    }
    grids->read[i] = &grid;
    ++result->grids_read;
  }
}

// The picture's pixels from the raster's heights, shaded as gdaldem shades them.
void Paint(const HeightRaster& raster, const TextureRaster& textures, double resolution,
           TerrainResult* result) {
  const View& view = raster.view();
  for (int64_t r = 0; r < view.rows; ++r) {
    for (int64_t c = 0; c < view.columns; ++c) {
      const PointKind kind = raster.KindAt(c, r);
      result->nodata_points += kind == PointKind::kNoData ? 1 : 0;
      if (kind != PointKind::kHeight) {
        continue;
      }
      const double height = raster.HeightAt(c, r);
      if (!result->any_height) {
        result->low = result->high = height;
        result->any_height = true;
      }
      result->low = std::min(result->low, height);
      result->high = std::max(result->high, height);
    }
  }
  const std::vector<uint8_t> shade = Hillshade(raster, static_cast<double>(view.step) * resolution);
  result->textured = textures.any();
  result->rgb = Colours(raster, shade, result->look, result->low, result->high,
                        textures.any() ? &textures.colours() : nullptr, &textures.placed());
}

}  // namespace

bool CheckTerrain(Source& source, const FileList& list, const TerrainCollector& collected,
                  const Folders& folders, const Names& names, const NameReading& reading,
                  const TerrainOptions& options, TerrainResult* result, std::string* error) {
  const FileChecks checks = CheckFiles(list, folders, names, reading);
  result->notes = checks.notes;
  result->view = ViewOf(collected.width(), collected.breadth(), options.window);
  result->look = options.look;
  result->width = collected.width();
  result->breadth = collected.breadth();
  result->tiles = collected.tiles();
  result->upside_down = collected.upside_down();
  Grids grids;
  ReadGrids(list, checks, collected, names, result->view, &grids, result);

  SeamOptions seam_options;
  seam_options.tolerance = options.tolerance;
  seam_options.width = collected.width();
  seam_options.breadth = collected.breadth();
  const View& view = result->view;
  const auto measured = [&](const Seam& seam) {
    if (seam.step <= options.tolerance) {
      return;
    }
    const int64_t low = seam.vertical ? view.x0 : view.y0, high = seam.vertical ? view.x1 : view.y1;
    const int64_t coordinate = static_cast<int64_t>(seam.vertical ? seam.at_x : seam.at_y);
    const int64_t along_low = seam.vertical ? view.y0 : view.x0;
    const int64_t along_high = seam.vertical ? view.y1 : view.x1;
    if (coordinate < low || coordinate > high || seam.to < along_low || seam.from > along_high) {
      return;
    }
    if (result->seams.size() >= (size_t{1} << 14)) {  // the SVG stays under 5 MB
      ++result->seams_not_drawn;
      return;
    }
    result->seams.push_back({seam.vertical, seam.forced, coordinate, seam.from, seam.to});
  };
  SeamFinder finder(grids.read, seam_options, measured);
  HeightRaster raster(view);
  TextureRaster textures(view);
  if (options.look == Look::kTexture) {
    textures.Load(list, checks, collected, names, &result->notes);
  }
  result->smallest_tile = INT64_MAX;
  uint64_t read = 0;
  std::string_view last_name;
  uint32_t last_file = UINT32_MAX;
  const auto add = [&](uint64_t line, int64_t x, int64_t y, int64_t width, int64_t breadth,
                       std::string_view name, double base, double multiplier, unsigned force) {
    ++read;
    if (name != last_name || last_file == UINT32_MAX) {  // tiles mostly repeat the file before
      const auto file = grids.by_name.find(name);
      if (file == grids.by_name.end()) {
        return;
      }
      last_name = file->first;
      last_file = file->second;
    }
    const TerrainTile tile{line, x, y, width, breadth, last_file, base, multiplier, force};
    result->smallest_tile = std::min({result->smallest_tile, width, breadth});
    finder.Add(tile);
    raster.Add(tile, grids.read[last_file]);
    result->not_read_tiles += grids.read[last_file] == nullptr ? 1u : 0u;
  };
  TileFeed feed(
      [&](const TileInfo& t) {
        add(t.line, t.x, t.y, t.width, t.breadth, t.name, t.base, t.multiplier_value,
            t.force_edges);
      },
      [&](const PlacementInfo& p) { textures.Place(p.map, p.x, p.y); });
  std::string cause;
  const Rewound probe = source.Rewind(&cause);
  if (probe == Rewound::kFailed) {
    *error = cause;
    return false;
  }
  if (probe == Rewound::kToStart) {
    if (!ReadAgain(source, feed, collected.tiles(), &read, error)) {
      return false;
    }
  } else {
    for (const ReadTile& t : collected.kept()) {
      add(t.line, t.x, t.y, t.width, t.breadth, t.name, t.base, t.multiplier, t.force_edges);
    }
    for (const auto& [map, x, y] : collected.placements()) {
      textures.Place(map, x, y);
    }
  }
  SaySeams(finder, list, names, collected, probe != Rewound::kToStart, result);
  Paint(raster, textures, collected.resolution(), result);
  result->whole = result->findings.empty();
  return true;
}

}  // namespace terrainmap::surface
