// terrainmap --terrain after the first reading: the elevation files looked for as --files looks
// for them, each distinct grid read once, the tiles read again (or, from a pipe, those kept) into
// the seam finder and the heights' raster; then the findings, the notes and the picture's makings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/terrain/collector.h"
#include "terrainmap/terrain/heights.h"
#include "terrainmap/terrain/seams.h"
#include "terrainmap/terrain/shade.h"

namespace terrainmap::surface {

struct TerrainOptions {
  double tolerance = 0.1;                        // --seam-tolerance, in feet
  std::optional<std::array<int64_t, 4>> window;  // --window X0,Y0,X1,Y1, in cells
  Look look = Look::kRelief;
};

// A seam drawn over the picture: its stretch of line, in cells, and whether a tile forces it.
struct DrawnSeam {
  bool vertical, forced;
  int64_t coordinate, from, to;
};

// What --terrain found and what its picture shows.
struct TerrainResult {
  Findings findings{20};            // a screenful, the rest counted
  std::vector<std::string> notes;   // what is no fault: folders, textures not drawn
  std::vector<Finding> line_notes;  // what is no fault, on a line: steps on forced edges
  std::vector<std::string> files;   // a line for each elevation file: what its grid holds
  bool whole = true;                // no finding: status 0
  uint64_t grids_read = 0;          // elevation files read as grids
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

// Looks for list's files in folders (as --files: names read by names, the notes of reading),
// reads each elevation grid, then reads source again for its tiles (or takes collected's kept
// tiles when it cannot be read again). Returns false with the cause in *error when the
// description cannot be read again or has changed between readings.
bool CheckTerrain(Source& source, const FileList& list, const TerrainCollector& collected,
                  const Folders& folders, const Names& names, const NameReading& reading,
                  const TerrainOptions& options, TerrainResult* result, std::string* error);

}  // namespace terrainmap::surface
