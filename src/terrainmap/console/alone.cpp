// The text of a double click on terrainmap.exe.
#include "terrainmap/console/alone.h"

#include "terrainmap/options.h"

namespace terrainmap {

// The fixed text ends with an empty line before OptionList. The header's 79-column and kWindowRows
// limits cover the two together, along with the closing row and prompt.
std::string StartedAlone() {
  return "terrainmap checks terrain descriptions and draws their layout, with nothing\n"
         "to type: drop a description (a .txt file) on terrainmap.exe, and this window\n"
         "says whether it is whole and saves its picture beside it, as NAME.png.\n"
         "Several can be dropped at once. Dropped on a shortcut to terrainmap.exe with\n"
         "--fix after it, each is mended. Terrain Maker.exe makes descriptions.\n"
         "README.txt says more, and how to give these options in a Command Prompt:\n"
         "\n" +
         OptionList();
}

}  // namespace terrainmap
