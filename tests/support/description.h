// Terrain descriptions read for tests by terrainmap's reader, strict about CR LF line ends as
// terraindesc writes them: whether one is whole, and its sections as plain values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terrainmap/reader/description_reader.h"

namespace test_support {

struct RecordedPlacement {
  int64_t number, map, x, y;
  bool operator==(const RecordedPlacement&) const = default;
};
struct RecordedTile {
  uint64_t line;
  int64_t number, x, y, width, breadth;
  std::string name, multiplier;
  unsigned force_edges;
};

// Keeps copies of what the reader hands on.
class Recorder : public terrainmap::Listener {
 public:
  void Header(const terrainmap::HeaderInfo& header) override;
  void FileSet(const terrainmap::FileSetInfo& file_set) override;
  void Map(const terrainmap::MapInfo& map) override;
  void Placement(const terrainmap::PlacementInfo& placement) override;
  void Tile(const terrainmap::TileInfo& tile) override;

  std::string terrain_type, elevation_path, texture_map_path;
  std::vector<std::string> file_sets, maps;  // names, in order
  std::vector<RecordedPlacement> placements;
  std::vector<RecordedTile> tiles;
};

// The findings of the strict reader on text, one "LINE: what" line each; "" when the document is
// whole. Fills *recorder when one is given.
std::string CheckDocument(std::string_view text, Recorder* recorder = nullptr);

// A tile as one line of text for tables: "SIZE X,Y NAME MULTIPLIER [EDGES]".
std::string TileText(const RecordedTile& tile);

// The document's lines with their CR LF ends removed.
std::vector<std::string> Lines(std::string_view text);

// The document terraindesc writes, in this process, for width and the names pal.tga, base and,
// for the NATIONAL layout, tile.tga, in the directory C:\TERRAIN.
std::string DocumentOf(const std::string& width, bool national = false,
                       const std::string& base = "ter.asc");

// Applies the edit at entries[*i] of a block of a table of cases (support/cases.h) to *document,
// when its key is one: "replace: TEXT" (the first TEXT, and "with: TEXT" after it, or nothing
// without one), "append: TEXT" or "document: TEXT" (all of it), with their escapes resolved and
// the keys of sections of whole in them (WithKeysOfSections); steps *i past a with: taken.
// Returns false for another key, and false with what is wrong in *error when TEXT is not in the
// document.
bool ApplyEdit(const std::vector<std::pair<std::string, std::string>>& entries,
               std::string_view whole, size_t* i, std::string* document, std::string* error);

// The width-3 document of tests/data/width3.txt (in the folder data) as terraindesc writes it in
// C:\X, which the tables of broken descriptions edit.
std::string Width3(const std::filesystem::path& data);

// How many times what stands in text.
size_t Occurrences(const std::string& text, const std::string& what);

// The line of a place in a description: "[Section_n]" is the first line that is that section
// header, "[Section_n] Key" the first line of Key in that section (the lines up to the next
// header); "#k" after either means the k-th alike, "[ElevationFile_1] Base#2" the second Base;
// "+k" or "-k" at the end the k-th line after or before the place: "[ElevationFile_33]
// ForceEdges+1" the line after the last. 0 when the description has no such place.
uint64_t LineOfPlace(std::string_view description, std::string_view place);

// text with each "{PLACE}" in it made the number of that place's line in description (see
// LineOfPlace): "{[ElevationFile_3] BaseX}: ..." gives "100: ...". A place the description does
// not have is left as it is, braces and all, so that a comparison shows it.
std::string WithLinesOfPlaces(std::string_view text, std::string_view description);

// text with each "{[Section_n] keys}" in it made the lines of that section's keys in
// description, each with its line end, as they stand there; so an edit can copy a section whole,
// whatever keys it has. A section the description does not have is left as it is.
std::string WithKeysOfSections(std::string_view text, std::string_view description);

// A tile of a description made for a test.
struct PlacedTile {
  int64_t x, y, side;
  std::string name;
  std::string multiplier = "1.5";
  std::string edges;    // ForceEdges, "" for none
  int64_t breadth = 0;  // from south to north, when it is not side
};

// A whole BAJA description of a square side cells wide, with one texture map, pal.tga, of
// map_coverage cells placed at each of placements, and the tiles given, in the form terraindesc
// writes; the directory C:\X.
std::string DescriptionOf(int64_t side, const std::vector<PlacedTile>& tiles,
                          const std::vector<std::pair<int64_t, int64_t>>& placements,
                          int64_t map_coverage);

// document with the value of each line key=value replaced by what change makes of it.
std::string Rewritten(const std::string& document, const std::string& key,
                      const std::function<std::string(const std::string&)>& change);

// A description of count texture maps of coverage cells, placed at places in turn (map k at
// places[k - 1], places[k - 1 + count], ...), on a terrain side cells wide of one tile.
std::string Maps(int64_t side, int64_t coverage, int count,
                 const std::vector<std::pair<int64_t, int64_t>>& places);

}  // namespace test_support
