// terrainmap --terrain once the description is read: the files' verdicts (as --files gives them),
// what each grid holds and what is wrong with it, the seams found, the textures that cannot be
// drawn, and the picture's makings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/terrain/heights.h"
#include "terrainmap/terrain/shade.h"
#include "terrainmap/terrain/terrain_listener.h"

namespace terrainmap::surface {

// What --terrain found and what its picture shows.
struct TerrainResult {
  Findings findings{20};            // a screenful, the rest counted
  std::vector<std::string> notes;   // what is no fault: folders, texture maps' own faults
  std::vector<Finding> line_notes;  // what is no fault, on a line: steps on forced edges
  std::vector<std::string> files;   // a line for each elevation file: what its grid holds
  bool whole = true;                // no finding: status 0
  std::string output_read;          // the file the description names that -o names; "" for none
  // What is said of a --window that lies wholly outside the terrain, of which no picture is
  // drawn; "" for none.
  std::string window_outside;
  uint64_t grids_read = 0;  // elevation files read as grids
  // The picture's makings.
  int64_t width = 0, breadth = 0;  // the terrain's, in cells
  View view;
  std::vector<uint8_t> rgb;  // view.columns × view.rows pixels, rows from the north
  double low = 0, high = 0;  // the heights drawn, in feet
  bool any_height = false;
  uint64_t tiles = 0, upside_down = 0, not_read_tiles = 0, nodata_points = 0;
  int64_t smallest_tile = 0;  // cells a side of the smallest tile
  std::vector<DrawnSeam> seams;
  uint64_t seams_not_drawn = 0;
  uint64_t findings_of_seams = 0, forced_seams = 0;
  Look look = Look::kRelief;
  bool textured = false;  // some point shows a texture's own pixel
};

// What terrain gathered from the description whose files list holds, its files held to --files'
// checks (folders, names and reading as --files takes them), into *result; then frees what terrain
// gathered.
void CheckTerrain(const FileList& list, TerrainListener& terrain, const Folders& folders,
                  const Names& names, const NameReading& reading, TerrainResult* result);

}  // namespace terrainmap::surface
