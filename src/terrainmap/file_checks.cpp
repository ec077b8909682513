// Looking for the files a description names, and their pre-flight.
#include "terrainmap/file_checks.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "port/files.h"
#include "terrainmap/preflight.h"

namespace terrainmap {
namespace {

using terraindesc::port::FolderIndex;

// Count(1, "tile", "tiles") gives "1 tile"; any other count, zero included, takes the plural, so
// Count(0, "tile", "tiles") gives "0 tiles".
std::string Count(uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Width first, then height, joined by an x: Size(129, 129) is "129x129".
std::string Size(int64_t width, int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Each fault is joined to those before it with "; ", so a file with two faults reads "a; b". Once
// a file is marked kWrong, nothing here changes it back.
void AddFault(CheckedFile* file, const std::string& fault) {
  file->state = FileState::kWrong;
  file->fault += (file->fault.empty() ? "" : "; ") + fault;
}

// The folder the description names in key (text), or nullopt with a note when this machine has
// no such folder.
std::optional<std::filesystem::path> DescriptionFolder(std::string_view key, std::string_view text,
                                                       std::string_view what,
                                                       std::string_view option, const Names& names,
                                                       std::vector<std::string>* notes) {
  // FolderOf gets both the raw text and its decoded form. The folder is kept only when that path
  // exists on this machine and is a folder.
  std::optional<std::filesystem::path> folder =
      terraindesc::port::FolderOf(text, names.Decode(text));
  if (folder && terraindesc::port::IsFolder(*folder)) {
    return folder;
  }
  // The note names the command-line option that would give the folder instead. The caller then
  // leaves the files of that folder not looked for.
  notes->push_back(std::string(key) + " " + names.Quoted(text) +
                   " is not a folder this machine has: " + std::string(what) +
                   " were not looked for; name their folder with " + std::string(option) +
                   " DIR, or the folder of all the files with --dir DIR");
  return std::nullopt;
}

// Checks a texture file's header against the palette's colours, TextureFormat and its map.
void CheckTexture(const FileList& list, const NamedFile& named, std::string_view start,
                  uint64_t size, CheckedFile* file) {
  // An unreadable Targa header ends the texture's checks, since every later check needs its
  // fields; what then stays empty.
  TargaHeader header;
  const std::string fault = ReadTarga(start, &header);
  if (!fault.empty()) {
    AddFault(file, fault);
    return;
  }
  file->what = DescribeTarga(header);
  if (header.bits != list.texture_format()) {
    AddFault(file, "TextureFormat=" + std::to_string(list.texture_format()) + " wants " +
                       std::to_string(list.texture_format()) + " bits a pixel");
  }
  if (!header.colour_mapped) {
    AddFault(file, "the palette wants a colour-mapped image");
  } else if (list.colours() > 0 && header.colours != list.colours()) {
    AddFault(file, "NumberOfColors=" + std::to_string(list.colours()) + " wants a colour map of " +
                       std::to_string(list.colours()) + " entries");
  }
  // Only a file used as a texture map has its size held against a map; a palette-only file has
  // maps == 0. The side is the first map's CoverageInGrids times PixelsPerGrid: 256 and 4 want
  // 1024x1024.
  if (named.maps > 0) {
    const int64_t side = named.coverage * named.pixels_per_grid;
    if (header.width != side || header.height != side) {
      AddFault(file, "texture map " + std::to_string(named.first_map) + " wants " +
                         Size(side, side) + " (CoverageInGrids=" + std::to_string(named.coverage) +
                         " x PixelsPerGrid=" + std::to_string(named.pixels_per_grid) + ")");
    }
    // Only the first map's size is checked above. When later maps that name the file want another
    // size (see FileList::Map), that is a fault of its own.
    if (named.maps_differ) {
      AddFault(file, "texture maps of other sizes use it too");
    }
  }
  // least_size comes from the header: a file shorter than that cannot hold the pixels its header
  // declares.
  if (size < header.least_size) {
    AddFault(file, "the file is " + std::to_string(size) + " bytes, too short for its pixels");
  }
}

// Checks an elevation file's header: a grid that reads cleanly and is square.
void CheckGrid(const NamedFile& named, std::string_view start, uint64_t size, CheckedFile* file) {
  GridHeader header;
  // The second argument tells ReadGrid whether start holds the whole file, that is, whether the
  // file is no longer than the bytes read.
  const std::string fault = ReadGrid(start, size <= start.size(), &header);
  if (!fault.empty()) {
    AddFault(file, fault);
    return;
  }
  file->what = Size(header.columns, header.rows) + " grid";
  // grid is set only for a square grid whose file serves tiles of one side. A grid of 0 keeps the
  // file out of CheckGridSizes.
  if (header.columns != header.rows) {
    AddFault(file, "its tiles are square");
  } else if (!named.tile_sides_differ) {
    file->grid = header.columns;
  }
  if (named.tile_sides_differ) {
    AddFault(file, "its tiles are not all squares of one size");
  }
}

// Holds the grids against each other: every file of one tile size the same size as the first,
// and the larger tiles' grids k times the smallest's in cells (kn) or in points (k(n − 1) + 1).
void CheckGridSizes(const FileList& list, const Names& names, std::vector<CheckedFile>* checked) {
  std::map<int64_t, size_t> first;  // tile side: the first file of it with a sound grid
  for (size_t i = 0; i < checked->size(); ++i) {
    CheckedFile& file = (*checked)[i];
    if (file.grid == 0) {
      continue;
    }
    const int64_t side = list.files()[i].tile_side;
    // emplace keeps the first sound file of each side. Every later file of that side is compared
    // with it, and a mismatch is a fault on the later file.
    const auto [at, inserted] = first.emplace(side, i);
    const CheckedFile& reference = (*checked)[at->second];
    if (!inserted && file.grid != reference.grid) {
      AddFault(&file, names.Show(list.NameOf(list.files()[at->second])) + ", also for " +
                          std::to_string(side) + "-cell tiles, is a " +
                          Size(reference.grid, reference.grid) + " grid");
    }
  }
  if (first.empty()) {
    return;
  }
  // The std::map is ordered by side, so its first entry is the smallest tile side, and that side's
  // first sound grid gives n.
  const auto [least_side, least] = *first.begin();
  const int64_t n = (*checked)[least].grid;
  for (const auto& [side, index] : first) {
    // Sides that are not a whole multiple of the smallest one are not held to it.
    if (side == least_side || side % least_side != 0) {
      continue;
    }
    // For example, with n = 129 for 64-cell tiles, 128-cell tiles give k = 2, so cells = 258 and
    // points = 2 × 128 + 1 = 257. A 257x257 or 258x258 grid passes.
    const int64_t k = side / least_side, cells = k * n, points = k * (n - 1) + 1;
    for (size_t i = 0; i < checked->size(); ++i) {
      CheckedFile& file = (*checked)[i];
      if (file.grid != 0 && list.files()[i].tile_side == side && file.grid != cells &&
          file.grid != points) {
        AddFault(&file, "the " + Size(n, n) + " grids of " + std::to_string(least_side) +
                            "-cell tiles want " + Size(cells, cells) + " or " +
                            Size(points, points) + " for " + std::to_string(side) + "-cell tiles");
      }
    }
  }
}

}  // namespace

FileChecks CheckFiles(const FileList& list, const Folders& given, const Names& names) {
  FileChecks checks;
  // When both paths are the same and neither folder was given, one lookup and one note cover both
  // kinds of file.
  const bool same = list.texture_map_path() == list.elevation_path();
  // A folder given on the command line wins. The description's path is looked at only for a kind
  // of file with no folder given.
  std::optional<std::filesystem::path> textures = given.textures, elevation = given.elevation;
  if (!textures && !elevation && same) {
    textures = elevation =
        DescriptionFolder("TextureMapPath and ElevationPath", list.texture_map_path(), "the files",
                          "--dir", names, &checks.notes);
  } else {
    if (!textures) {
      textures = DescriptionFolder("TextureMapPath", list.texture_map_path(),
                                   "the palette and the texture maps", "--texture-dir", names,
                                   &checks.notes);
    }
    if (!elevation) {
      elevation = DescriptionFolder("ElevationPath", list.elevation_path(), "the elevation files",
                                    "--elevation-dir", names, &checks.notes);
    }
  }

  // One FolderIndex for each parent folder, built the first time a path in it is asked about and
  // then reused for every later name in that folder.
  std::unordered_map<std::filesystem::path::string_type, FolderIndex> indexes;
  const auto holds = [&](const std::filesystem::path& path) {
    auto at = indexes.find(path.parent_path().native());
    if (at == indexes.end()) {
      at = indexes.emplace(path.parent_path().native(), FolderIndex(path.parent_path())).first;
    }
    return at->second.Holds(path.filename());
  };
  // The buffer for the first kHeaderBytes of each file, reused from file to file.
  std::string start;
  for (const NamedFile& named : list.files()) {
    // A CheckedFile is added for each named file before any skip. This keeps checks.files in step
    // with list.files() by index, which CheckGridSizes and FileListText rely on.
    CheckedFile& file = checks.files.emplace_back();
    const std::optional<std::filesystem::path>& folder =
        named.folder == Folder::kTextures ? textures : elevation;
    const std::string_view name = list.NameOf(named);
    const std::vector<terraindesc::port::NamePath> paths =
        folder ? terraindesc::port::NamePaths(*folder, name, names.Decode(name))
               : std::vector<terraindesc::port::NamePath>{};
    // With no folder, or no candidate path for the name, the file stays kNotLookedFor.
    if (paths.empty()) {
      ++checks.not_looked_for;
      continue;
    }
    // The first candidate is the path shown when none is found. The first candidate that its
    // folder holds replaces it.
    file.state = FileState::kMissing;
    file.path = paths.front().path;
    file.path_text = paths.front().text;
    for (const terraindesc::port::NamePath& path : paths) {
      if (holds(path.path)) {
        file.state = FileState::kPresent;
        file.path = path.path;
        file.path_text = path.text;
        break;
      }
    }
    if (file.state == FileState::kMissing) {
      ++checks.missing;
      continue;
    }
    uint64_t size = 0;
    std::string error;
    // A file that is there but cannot be read counts as wrong, not missing.
    if (!terraindesc::port::ReadStart(file.path, kHeaderBytes, &start, &size, &error)) {
      AddFault(&file, "it cannot be read: " + error);
    } else if (named.folder == Folder::kTextures) {
      CheckTexture(list, named, start, size, &file);
    } else {
      CheckGrid(named, start, size, &file);
    }
  }
  // Grids are compared only once every file has been read, since each check needs the grids of the
  // others.
  CheckGridSizes(list, names, &checks.files);
  // Counted after CheckGridSizes, so the faults it adds are counted too.
  checks.wrong = static_cast<size_t>(
      std::count_if(checks.files.begin(), checks.files.end(),
                    [](const CheckedFile& file) { return file.state == FileState::kWrong; }));
  return checks;
}

namespace {

// What a file is to the description: "palette; texture map 1 (256 cells a side), 16
// placements", "elevation, 128-cell tiles, 28 tiles".
std::string Roles(const FileList& list, const NamedFile& file) {
  std::string roles;
  if (file.palette) {
    roles = "palette";
  }
  if (file.maps > 0) {
    roles += roles.empty() ? "" : "; ";
    // For a file named by three maps, the first numbered 2, this gives "texture maps 2 and 2
    // more".
    roles += file.maps == 1 ? "texture map " + std::to_string(file.first_map)
                            : "texture maps " + std::to_string(file.first_map) + " and " +
                                  Count(file.maps - 1, "more", "more");
    // The placements counted are those of the first map only.
    roles += " (" + std::to_string(file.coverage) + " cells a side), " +
             Count(list.PlacementsOf(file.first_map), "placement", "placements");
  }
  // An elevation file is found under Folder::kElevation, and palettes and maps under
  // Folder::kTextures. Find keeps the folders apart, so the assignment has no palette or map text
  // to drop.
  if (file.tiles > 0) {
    roles = "elevation, " +
            (file.tile_sides_differ ? std::string("tiles of several sizes")
                                    : std::to_string(file.tile_side) + "-cell tiles") +
            ", " + Count(file.tiles, "tile", "tiles");
  }
  return roles;
}

// Bytes for programs: as they are, but each control byte as \xHH, so that one line stays one.
std::string ForPrograms(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Bytes below 0x20 and DEL are escaped. Bytes of 0x80 and up pass unchanged, so UTF-8 names
    // stay as they are.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      AppendEscaped(&text, static_cast<unsigned char>(c));
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

std::string FileListText(const FileList& list, const FileChecks& checks, const Names& names,
                         bool for_people) {
  std::string text;
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    const CheckedFile& file = checks.files[i];
    // A file not looked for has no path, so the name as the description writes it is shown
    // instead.
    if (file.state == FileState::kNotLookedFor) {
      text +=
          for_people ? names.Show(list.NameOf(named), SIZE_MAX) : ForPrograms(list.NameOf(named));
    } else {
      text += for_people ? Names(NextUtf8).Show(file.path_text, SIZE_MAX)
                         : ForPrograms(terraindesc::port::PathBytes(file.path));
    }
    text += ": " + Roles(list, named);
    switch (file.state) {
      case FileState::kNotLookedFor:
        text += " [not looked for]";
        break;
      case FileState::kMissing:
        text += " [missing]";
        break;
      case FileState::kPresent:
      // A wrong file also shows as present, with its fault after "but"; the comma comes only when
      // a description precedes it.
      case FileState::kWrong:
        text += " [present]";
        text += file.what.empty() ? "" : " " + file.what;
        text += file.fault.empty() ? "" : (file.what.empty() ? " but " : ", but ") + file.fault;
        break;
    }
    text += "\n";
  }
  return text;
}

}  // namespace terrainmap
