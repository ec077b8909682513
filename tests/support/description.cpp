// Terrain descriptions read for tests by terrainmap's reader.
#include "support/description.h"

#include <algorithm>

#include "support/cases.h"
#include "support/in_process.h"
#include "support/mending.h"
#include "support/temp_dir.h"

namespace test_support {

void Recorder::Header(const terrainmap::HeaderInfo& header) {
  terrain_type = header.terrain_type;
  elevation_path = header.elevation_path;
  texture_map_path = header.texture_map_path;
}

void Recorder::FileSet(const terrainmap::FileSetInfo& file_set) {
  file_sets.emplace_back(file_set.name);
}

void Recorder::Map(const terrainmap::MapInfo& map) {
  maps.emplace_back(map.name);
}

void Recorder::Placement(const terrainmap::PlacementInfo& placement) {
  placements.push_back({placement.number, placement.map, placement.x, placement.y});
}

// The tile's name and multiplier are copied into strings owned by the record.
void Recorder::Tile(const terrainmap::TileInfo& tile) {
  tiles.push_back({tile.line, tile.number, tile.x, tile.y, tile.width, tile.breadth,
                   std::string(tile.name), std::string(tile.multiplier), tile.force_edges});
}

// Runs the reader with strict_line_ends set, then returns the reader's result text; an empty
// string means the document was read.
std::string CheckDocument(std::string_view text, Recorder* recorder) {
  terrainmap::ReaderOptions options;
  options.strict_line_ends = true;
  return terrainmap::CheckDescription(text, recorder, options);
}

// Writes a tile as "WIDTH X,Y NAME MULTIPLIER", then, if it has any forced edges, a space and
// their letters in the fixed order N, S, E, W. For example, width 100 at 0,100 named a with north
// and west forced gives "100 0,100 a 1.5 NW".
std::string TileText(const RecordedTile& tile) {
  std::string text = std::to_string(tile.width) + " " + std::to_string(tile.x) + "," +
                     std::to_string(tile.y) + " " + tile.name + " " + tile.multiplier;
  if (tile.force_edges != 0) {
    text += " ";
    for (const auto& [bit, letter] :
         {std::pair{terrainmap::kNorth, 'N'}, std::pair{terrainmap::kSouth, 'S'},
          std::pair{terrainmap::kEast, 'E'}, std::pair{terrainmap::kWest, 'W'}}) {
      if ((tile.force_edges & bit) != 0) {
        text += letter;
      }
    }
  }
  return text;
}

// Splits only at CRLF, so a lone LF stays inside its line. A final CRLF adds no empty last line,
// because start then lands at or past the end.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Runs terraindesc in process with the width, the palette pal.tga and the base, plus tile.tga for
// a NATIONAL layout, and returns what it writes to standard output.
std::string DocumentOf(const std::string& width, bool national, const std::string& base) {
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", base};
  if (national) {
    args.push_back("tile.tga");
  }
  return RunInProcess(args).out;
}

namespace {

// name, and which of the lines alike it means: "Base#2" is the second Base, "Base" the first.
std::pair<std::string_view, uint64_t> Occurrence(std::string_view name) {
  // Only '#' followed by one or more digits and nothing else counts, so "Base#" and "Base#x" are
  // taken whole as the first occurrence.
  const size_t hash = name.rfind('#');
  if (hash == name.npos || hash + 1 == name.size() ||
      name.find_first_not_of("0123456789", hash + 1) != name.npos) {
    return {name, 1};
  }
  return {name.substr(0, hash), std::stoull(std::string(name.substr(hash + 1)))};
}

}  // namespace

// Finds the line, numbered from 1 as LinesOf counts lines, that a place names. The form is
// "[Header]" or "[Header] Key", either may carry #N to pick the Nth alike, and a trailing +N or -N
// is added. The result is 0 when the place is not found.
uint64_t LineOfPlace(std::string_view description, std::string_view place) {
  const size_t sign = place.find_last_of("+-");
  if (sign != place.npos && sign + 1 < place.size() &&
      place.find_first_not_of("0123456789", sign + 1) == place.npos) {
    const uint64_t line = LineOfPlace(description, place.substr(0, sign));
    const uint64_t by = std::stoull(std::string(place.substr(sign + 1)));
    return line == 0 ? 0 : place[sign] == '+' ? line + by : line - by;
  }
  const size_t close = place.find(']');
  if (!place.starts_with('[') || close == place.npos) {
    return 0;
  }
  const size_t space = place.find(' ', close);
  auto [header, header_count] = Occurrence(place.substr(0, space));
  auto [key, key_count] = Occurrence(space == place.npos ? "" : place.substr(space + 1));
  bool inside = false;
  uint64_t number = 0;
  for (const std::string_view line : LinesOf(description)) {  // as the reader counts them
    ++number;
    if (!inside) {
      // The header must match a whole line, and each match counts down header_count, so "[A]#2"
      // stops at the second [A].
      inside = line == header && --header_count == 0;
      if (inside && key.empty()) {
        return number;
      }
    } else if (line.starts_with('[')) {
      return 0;
    } else if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=' &&
               --key_count == 0) {
      return number;
    }
  }
  return 0;
}

// Replaces each "{place}" with its line number. A brace whose contents do not resolve is kept, and
// only the '{' is passed over, so a later brace inside it is still tried.
std::string WithLinesOfPlaces(std::string_view text, std::string_view description) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    // With no '{' left, open is npos, so close is npos too and the rest of the text is copied as
    // it is.
    const size_t open = text.find('{', at), close = text.find('}', open);
    const uint64_t line =
        close == text.npos ? 0 : LineOfPlace(description, text.substr(open + 1, close - open - 1));
    if (line == 0) {
      const size_t end = open == text.npos ? text.size() : open + 1;
      out += text.substr(at, end - at);
      at = end;
    } else {
      out += std::string(text.substr(at, open - at)) + std::to_string(line);
      at = close + 1;
    }
  }
  return out;
}

// Replaces each "{[Header] keys}" with that section's key lines, each with its CRLF end. Only the
// "[Header]" part is looked up. A place that does not resolve is left, and the search goes on from
// the next character.
std::string WithKeysOfSections(std::string_view text, std::string_view description) {
  constexpr std::string_view kKeys = "] keys}";
  std::string out(text);
  for (size_t open = out.find("{["); open != out.npos; open = out.find("{[", open + 1)) {
    const size_t close = out.find(kKeys, open);
    const uint64_t line =
        close == out.npos ? 0
                          : LineOfPlace(description, out.substr(open + 1, close + 1 - open - 1));
    if (line == 0) {
      continue;
    }
    // From the line after the header to the empty line, or the end.
    size_t start = 0;
    // line is the header's number counted from 1, so passing that many '\n's puts start at the
    // first key line.
    for (uint64_t n = 0; n < line; ++n) {
      start = description.find('\n', start) + 1;
    }
    // end keeps the CRLF of the section's last line; in the last section, size() - 2 + 2 reaches
    // the end of the document.
    const size_t end = std::min(description.find("\r\n\r\n", start), description.size() - 2) + 2;
    out.replace(open, close + kKeys.size() - open, description.substr(start, end - start));
  }
  return out;
}

// Applies one edit, entries[*i]. A "replace" followed by a "with" entry also takes that entry,
// moving *i on; with no "with", the text is deleted. Only the first match is replaced. An unknown
// key returns false with *error untouched, while a missing "replace" text returns false with
// *error set.
bool ApplyEdit(const std::vector<std::pair<std::string, std::string>>& entries,
               std::string_view whole, size_t* i, std::string* document, std::string* error) {
  const auto& [key, value] = entries[*i];
  const auto text = [&](const std::string& written) {
    return WithKeysOfSections(Unescape(written), whole);
  };
  if (key == "replace") {
    const std::string from = text(value);
    const bool with = *i + 1 < entries.size() && entries[*i + 1].first == "with";
    const size_t at = document->find(from);
    if (at == std::string::npos) {
      *error = "not in the document: " + value;
      return false;
    }
    document->replace(at, from.size(), with ? text(entries[++*i].second) : "");
  } else if (key == "append") {
    *document += text(value);
  } else if (key == "document") {
    *document = Unescape(value);
  } else {
    return false;
  }
  return true;
}

std::string Width3(const std::filesystem::path& data) {
  std::string text = ReadFile(data / "width3.txt");
  // Every @DIR@ becomes C:\X; the replacement contains no @DIR@, so the search always moves
  // forward.
  for (size_t at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@", at)) {
    text.replace(at, 5, "C:\\X");
  }
  return text;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

namespace {

// The sections of a document, each its lines with their CR LF ends, the empty lines between them
// left out.
std::vector<std::string> Sections(const std::string& document) {
  std::vector<std::string> sections;
  for (size_t at = 0; at < document.size();) {
    // Each section keeps its last CRLF, and at = end + 2 passes over the empty line between
    // sections.
    const size_t end = std::min(document.find("\r\n\r\n", at), document.size() - 2) + 2;
    sections.push_back(document.substr(at, end - at));
    at = end + 2;
  }
  return sections;
}

// A section's text with the value of key made value, and its header's number made number when
// one is given.
std::string With(std::string section,
                 const std::vector<std::pair<std::string, std::string>>& values,
                 int64_t number = 0) {
  for (const auto& [key, value] : values) {
    // Looking for "\r\nKey=" matches only a whole key name and never the header line. The value is
    // replaced up to its CRLF.
    const size_t at = section.find("\r\n" + key + "=") + 2;
    const size_t start = at + key.size() + 1;
    section.replace(start, section.find("\r\n", start) - start, value);
  }
  if (number != 0) {
    // The header's number is the text between its first '_' and ']', so [ElevationFile_1] with 7
    // becomes [ElevationFile_7]; a number of 0 leaves the header alone.
    const size_t open = section.find('_') + 1;
    section.replace(open, section.find(']') - open, std::to_string(number));
  }
  return section;
}

}  // namespace

std::string DescriptionOf(int64_t side, const std::vector<PlacedTile>& tiles,
                          const std::vector<std::pair<int64_t, int64_t>>& placements,
                          int64_t map_coverage) {
  // Each section as terraindesc writes it, its values made those given: the header, the palette
  // and the texture map of the width-2 BAJA document, and its first placement and first tile.
  const std::vector<std::string> sections = Sections(DocumentOf("2"));
  const auto first = [&](std::string_view header) {
    return *std::find_if(sections.begin(), sections.end(),
                         [&](const std::string& section) { return section.starts_with(header); });
  };
  const std::string n = std::to_string(side);
  // sections[0] is the header section, and the width and breadth given are both the side.
  std::string text =
      With(sections[0], {{"TotalElevationFiles", std::to_string(tiles.size())},
                         {"TotalTexturePlacements", std::to_string(placements.size())},
                         {"TotalTargetWidth", n},
                         {"TotalTargetBreadth", n},
                         {"ElevationPath", "C:\\X\\"},
                         {"TextureMapPath", "C:\\X\\"}});
  // Sections are joined with "\r\n"; since each already ends in CRLF, this puts an empty line
  // between them.
  text += "\r\n" + first("[TerrainPalette]");
  text += "\r\n" + With(first("[TextureMapFile_1]"),
                        {{"Name", "pal.tga"}, {"CoverageInGrids", std::to_string(map_coverage)}});
  const std::string placement = first("[TexturePlacement_1]");
  // Placements are numbered from 1 in the order given.
  for (size_t i = 0; i < placements.size(); ++i) {
    text += "\r\n" + With(placement,
                          {{"XIndex", std::to_string(placements[i].first)},
                           {"YIndex", std::to_string(placements[i].second)}},
                          static_cast<int64_t>(i + 1));
  }
  const std::string tile = first("[ElevationFile_1]");
  for (size_t i = 0; i < tiles.size(); ++i) {
    const PlacedTile& placed = tiles[i];
    text += "\r\n" +
            With(tile,
                 {{"Width", std::to_string(placed.side)},
                  {"Breadth", std::to_string(placed.breadth == 0 ? placed.side : placed.breadth)},
                  {"BaseX", std::to_string(placed.x)},
                  {"BaseY", std::to_string(placed.y)},
                  {"Name", placed.name},
                  {"VerticalMultiplier", placed.multiplier}},
                 static_cast<int64_t>(i + 1));
    if (!placed.edges.empty()) {
      // ForceEdges follows the section's last CRLF, so it becomes the tile's last key.
      text += "ForceEdges=" + placed.edges + "\r\n";
    }
  }
  return text;
}

// Gives every "Key=value" line the value change(old value). The key must follow a '\n', so a match
// on the document's first line is not changed, and the value ends at the next '\r'.
std::string Rewritten(const std::string& document, const std::string& key,
                      const std::function<std::string(const std::string&)>& change) {
  std::string text;
  size_t at = 0;
  for (size_t line = 0; (line = document.find("\n" + key + "=", at)) != std::string::npos;) {
    const size_t value = line + key.size() + 2, end = document.find('\r', value);
    text += document.substr(at, value - at) + change(document.substr(value, end - value));
    at = end;
  }
  return text + document.substr(at);
}

// Builds a description with one tile covering the whole side, adds texture maps 2 to count before
// the first placement, and sets the map total.
std::string Maps(int64_t side, int64_t coverage, int count,
                 const std::vector<std::pair<int64_t, int64_t>>& places) {
  std::string text = DescriptionOf(side, {{0, 0, side, "t.asc", "1.5", ""}}, places, coverage);
  std::string maps;
  for (int k = 2; k <= count; ++k) {
    maps += "\r\n[TextureMapFile_" + std::to_string(k) + "]\r\nName=map" + std::to_string(k) +
            ".tga\r\nCoverageInGrids=" + std::to_string(coverage) + "\r\nPixelsPerGrid=4\r\n";
  }
  // The new maps go just before the first placement, after the first texture map.
  text.insert(text.find("\r\n[TexturePlacement_1]"), maps);
  text = Rewritten(text, "TotalTextureMapFiles",
                   [&](const std::string&) { return std::to_string(count); });
  int k = 0;
  // Placements take MapId values 1 to count in turn: with count 3 and four placements they read 1,
  // 2, 3, 1.
  return Rewritten(text, "MapId",
                   [&](const std::string&) { return std::to_string(k++ % count + 1); });
}

}  // namespace test_support
