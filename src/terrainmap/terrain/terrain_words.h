// What --terrain says: of a grid, what it holds and what is wrong with it; of the seams, each
// group as a finding (or, on a forced edge, a note) standing on the line of the tile west or south
// of its worst seam.
#pragma once

#include <cstdint>
#include <string>

#include "terrainmap/names/names.h"
#include "terrainmap/terrain/grid_files.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/seams.h"

namespace terrainmap::surface {

struct TerrainResult;

// feet with two decimals and the unit: "5.00 ft".
std::string Feet(double feet);

// What is wrong with grid, after its name ("holds 9 NODATA values ..."), each fault after the
// first after "; it "; "" when nothing is: its shape, values that are no numbers (the first few,
// each with its place), NODATA (counted, the first and the last placed, and those on its edges).
std::string GridFaults(const GridSummary& grid);

// What grid holds, for the files' lines: "129x129 grid, values 0 to 25, 3 NODATA; 28 tiles".
std::string GridHolds(const GridSummary& grid, uint64_t tiles);

// The seams' findings and notes into result: each group, and what could not be matched; grids
// names the files.
void SaySeams(const SeamFinder& finder, const GridFiles& grids, const Names& names,
              TerrainResult* result);

// The finding, or the note, of a group of seams, after its line.
std::string SeamText(const SeamGroup& group, const std::string& first_file,
                     const std::string& second_file);

}  // namespace terrainmap::surface
