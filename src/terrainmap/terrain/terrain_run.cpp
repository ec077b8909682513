// --terrain's verdict once the description is read: the files, the grids, the seams, the textures
// and the picture's pixels.
#include "terrainmap/terrain/terrain_run.h"

#include <algorithm>
#include <array>
#include <string>

#include "port/files.h"
#include "terrainmap/names/words.h"
#include "terrainmap/terrain/terrain_words.h"

namespace terrainmap::surface {
namespace {

// Each elevation file of list: a finding when it is missing, not as --files expects it, or not
// read; what its grid holds, and what is wrong with it.
void SayGrids(const FileList& list, const FileChecks& checks, const GridFiles& grids,
              const Names& names, TerrainResult* result) {
  // Where a name not given whole was looked for, as --files shows it.
  const std::string folder =
      checks.elevation ? Names().Show(port::NativeText(port::FolderPrefix(*checks.elevation)), 200)
                       : "";
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    const std::string_view name = list.NameOf(named);
    const uint32_t index = grids.IndexOf(name);
    if (named.folder != Folder::kElevation || index == UINT32_MAX) {
      continue;
    }
    const GridFile& file = grids.files()[index];
    const uint64_t line = file.first_line;
    const std::string shown = names.Quoted(name);
    const CheckedFile& checked = checks.files[i];
    const FoundFile* found =
        checked.found == CheckedFile::kNotFound ? nullptr : &checks.found[checked.found];
    const std::string not_read =
        "; its " + Counted(file.tiles, "tile is", "tiles are") + " not read, and drawn hatched";
    if (checked.state == FileState::kMissing || checked.state == FileState::kNotLookedFor) {
      result->findings.Add(
          line, shown +
                    (checked.state != FileState::kMissing
                         ? " was not looked for (see the note on its folder)"
                     : folder.empty() || port::IsAbsoluteName(AsWindowsOpens(name))
                         ? " is missing"
                         : " is missing from " + folder) +
                    (found != nullptr && !found->fault.empty() ? " (" + found->fault + ")" : "") +
                    (file.read ? "" : not_read));
    } else if (checked.state == FileState::kWrong && found != nullptr) {
      result->findings.Add(line, shown + " is not as the description expects: " + found->fault +
                                     (file.read ? "" : not_read));
    } else if (!file.read) {
      result->findings.Add(line, shown + " cannot be read: " +
                                     (file.error.empty() ? "it is not there now" : file.error) +
                                     not_read);
    }
    if (!file.read) {
      continue;
    }
    if (const std::string faults = GridFaults(file.grid); !faults.empty()) {
      result->findings.Add(line, shown + " " + faults);
    }
    result->files.push_back(Names().Show(port::NativeText(file.path), 200) + ": " +
                            GridHolds(file.grid, file.tiles));
    ++result->grids_read;
  }
}

// For --look texture: each texture map that cannot be drawn, a finding on its line; its own
// faults as --files finds them, which leave its pixels drawn, notes; the placements not drawn, a
// note.
void SayTextures(const FileList& list, const FileChecks& checks, const TerrainListener& terrain,
                 const Names& names, TerrainResult* result) {
  for (const DrawnMap& map : terrain.maps()) {
    if (!map.not_drawn.empty()) {
      result->findings.Add(map.line,
                           names.Quoted(map.name) + ", texture map " + std::to_string(map.number) +
                               ", cannot be drawn: " + map.not_drawn + "; its " +
                               Counted(map.placements, "placement shows", "placements show") +
                               " the heights' tint");
    }
  }
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    const CheckedFile& checked = checks.files[i];
    if (named.folder != Folder::kTextures || named.map == NamedFile::kNoMap ||
        checked.state != FileState::kWrong || checked.found == CheckedFile::kNotFound) {
      continue;
    }
    const FoundFile& found = checks.found[checked.found];
    const bool drawn =
        std::any_of(terrain.maps().begin(), terrain.maps().end(), [&](const DrawnMap& map) {
          return map.name == list.NameOf(named) && map.not_drawn.empty();
        });
    if (drawn) {
      result->notes.push_back(names.Quoted(list.NameOf(named)) +
                              " is not as the description expects (" + found.fault +
                              "), and is drawn with its own pixels all the same; --files says "
                              "what the reading program wants of it");
    }
  }
  if (terrain.transformed() > 0) {
    result->notes.push_back(
        Counted(terrain.transformed(), "placement names", "placements name") +
        " a Transform other than NONE (the first on line " +
        std::to_string(terrain.first_transformed().line) + ": " +
        names.Quoted(terrain.first_transform()) +
        "), which terrainmap does not draw: what the reading program does with one is its own, "
        "and the heights' tint shows there");
  }
  if (terrain.unplaced() > 0) {
    result->notes.push_back(Counted(terrain.unplaced(), "placement comes", "placements come") +
                            " before its texture map's section, beyond the " +
                            std::to_string(TerrainListener::kMostWaiting) +
                            " kept until it comes: the heights' tint shows there");
  }
}

// A name's last part, after its folders, in small ASCII letters: names that differ here are no
// one file, whatever the platform's rule for letter case.
std::string Folded(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  std::string last(slash == std::string_view::npos ? name : name.substr(slash + 1));
  for (char& c : last) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return last;
}

// The file of list (as --files looked for it) that output names, whether it is there or not, as
// the volume compares names, told as a finding tells it; "" for none.
std::string OutputRead(const FileList& list, const FileChecks& checks, const Names& names,
                       const port::NativeName& output) {
  const std::string last = Folded(port::NativeText(output));
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    const std::string_view name = AsWindowsOpens(list.NameOf(named));
    const bool elevation = named.folder == Folder::kElevation;
    const std::optional<port::NativeName>& folder = elevation ? checks.elevation : checks.textures;
    if (!folder || (IsAscii(name) && IsAscii(last) && Folded(name) != last)) {
      continue;
    }
    const CheckedFile& checked = checks.files[i];
    bool same = checked.found != CheckedFile::kNotFound &&
                !checks.found[checked.found].path.empty() &&
                port::SameFile(checks.found[checked.found].path, output);
    port::NamePlace places[2];
    const size_t count =
        port::NamePlaces(*folder, name, IsAscii(name) ? name : names.Decode(name), places);
    for (size_t place = 0; place < count && !same; ++place) {
      same = port::SamePlace(port::PathOf(*folder, places[place]), output);
    }
    if (same) {
      return names.Quoted(list.NameOf(named)) +
             (elevation ? ", an elevation file of the description" : ", a file of its textures");
    }
  }
  return "";
}

// The picture's pixels from the raster's heights, shaded as gdaldem shades them.
void Paint(const HeightRaster& raster, const TextureRaster* textures, double resolution,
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
  const bool textured = textures != nullptr && textures->any();
  result->textured = textured;
  result->rgb =
      Colours(raster, shade, result->look, result->low, result->high,
              textured ? &textures->colours() : nullptr, textured ? &textures->placed() : nullptr);
}

// What is said of the --window asked for when the view, the window cut to the terrain, is not it:
// into result->window_outside when nothing of it is left (the window's sides are apart), else a
// note naming the cells drawn.
void SayWindow(const std::array<int64_t, 4>& window, TerrainResult* result) {
  const auto cells = [](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    return "cells " + std::to_string(x0) + ".." + std::to_string(x1) + " by " + std::to_string(y0) +
           ".." + std::to_string(y1);
  };
  const auto [x0, y0, x1, y1] = window;
  const View& v = result->view;
  if (v.x0 == x0 && v.y0 == y0 && v.x1 == x1 && v.y1 == y1) {
    return;
  }
  const bool outside = v.x0 == v.x1 || v.y0 == v.y1;
  const std::string said = "--window " + std::to_string(x0) + "," + std::to_string(y0) + "," +
                           std::to_string(x1) + "," + std::to_string(y1) + " " +
                           (outside ? "lies outside" : "reaches past") + " the terrain, " +
                           cells(0, result->width, 0, result->breadth) + ": ";
  if (outside) {
    result->window_outside = said + "nothing of it can be drawn";
  } else {
    result->notes.push_back(said + cells(v.x0, v.x1, v.y0, v.y1) + " are drawn");
  }
}

}  // namespace

void CheckTerrain(const FileList& list, TerrainListener& terrain, const Folders& folders,
                  const Names& names, const NameReading& reading, TerrainResult* result) {
  const FileChecks checks = CheckFiles(list, folders, names, reading);
  if (terrain.options().output) {
    result->output_read = OutputRead(list, checks, names, *terrain.options().output);
  }
  result->notes = checks.notes;
  result->view = terrain.view();
  result->look = terrain.options().look;
  result->width = terrain.width();
  result->breadth = terrain.breadth();
  result->tiles = terrain.tiles();
  if (terrain.options().window && terrain.started()) {
    SayWindow(*terrain.options().window, result);
  }
  result->upside_down = terrain.upside_down();
  result->not_read_tiles = terrain.not_read_tiles();
  result->smallest_tile = terrain.smallest_tile();
  result->seams = terrain.seams();
  result->seams_not_drawn = terrain.seams_not_drawn();
  SayGrids(list, checks, terrain.grids(), names, result);
  if (terrain.started()) {
    SayTextures(list, checks, terrain, names, result);
    SaySeams(terrain.finder(), terrain.grids(), names, result);
    Paint(terrain.raster(), terrain.textures(), terrain.resolution(), result);
  }
  result->whole = result->findings.empty();
  terrain.Release();
}

}  // namespace terrainmap::surface
