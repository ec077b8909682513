#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap {

// What is wrong with a description, and on which line (1-based).
struct Finding {
  size_t line;
  std::string what;
};

struct Tile {
  size_t line;  // of its section header
  int64_t number, x, y, width, breadth;
  std::string name;
  std::string multiplier;  // as written
  double multiplier_value;
  std::string force_edges;  // "" when the section has none
};

struct Placement {
  size_t line;
  int64_t number, map, x, y;
};

struct MapFile {
  size_t line;
  int64_t number;
  std::string name;
};

// A terrain description as read: the header's values and every numbered section, in order.
struct Description {
  std::string terrain_type;
  int64_t side_x = 0, side_y = 0;  // TotalTargetWidth, TotalTargetBreadth
  size_t size_line = 0;            // the line of TotalTargetWidth
  std::vector<Tile> tiles;
  std::vector<Placement> placements;
  std::vector<MapFile> maps;
};

// Reads a terrain description and checks it: its shape as terraindesc writes it (section headers
// and key=value lines, CR LF or LF line ends, one empty line before each section but the first),
// the keys each section needs and their numbers, sections numbered 1..n, the header's counts
// against the sections present, every tile and placement inside the square, and the tiles
// covering the square without gap or overlap. Fills *description and returns the findings,
// none when the description is whole.
std::vector<Finding> ReadDescription(std::string_view text, Description* description);

}  // namespace terrainmap
