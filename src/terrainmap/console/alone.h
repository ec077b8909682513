// What terrainmap says when it is started on its own in a window of its own (a double click on
// terrainmap.exe): what a user who never opens a Command Prompt does with it, then its options.
#pragma once

#include <string>

namespace terrainmap {

// The rows a console window shows at once as Windows opens one (80 by 25 on Windows XP).
inline constexpr size_t kWindowRows = 25;

// How descriptions are dropped on the program (or on a shortcut to it with --fix), that Terrain
// Maker.exe makes them and that README.txt says more, then the list of the options: within 79
// columns, and, with the empty row and the prompt that close such a window, within kWindowRows
// rows, so that its first row is the window's first.
std::string StartedAlone();

}  // namespace terrainmap
