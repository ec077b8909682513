#include "terrainmap/description_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>
#include <type_traits>

namespace terrainmap {
namespace {

struct Entry {
  size_t line;
  std::string value;
};

struct RawSection {
  size_t line;
  std::string name;
  std::map<std::string, Entry, std::less<>> entries;
};

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) {
    joined += part;
  }
  return joined;
}

std::optional<int64_t> ToInt(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ToNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("+-0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string digits(text);
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (*end != '\0') {
    return std::nullopt;
  }
  return value;
}

// Reads the keys of one section, naming each that is missing or not what it must be.
class Keys {
 public:
  Keys(const RawSection& section, std::vector<Finding>* findings)
      : section_(section), findings_(findings) {}

  // The entry of key, or nullptr when the section has none (reported).
  const Entry* Find(std::string_view key) {
    const auto it = section_.entries.find(key);
    if (it == section_.entries.end()) {
      Report(section_.line, "[" + section_.name + "] has no " + std::string(key));
      return nullptr;
    }
    return &it->second;
  }
  std::string Text(std::string_view key) {
    const Entry* entry = Find(key);
    return entry == nullptr ? "" : entry->value;
  }

  // The value of key, or of its entry found already, as a whole number within ±2^40 or as any
  // number; 0 when it is missing or not such a number (reported).
  int64_t Int(std::string_view key) { return Int(Find(key), key); }
  int64_t Int(const Entry* entry, std::string_view key) {
    return Convert(entry, key, ToInt, " is not a whole number: ");
  }
  double Number(const Entry* entry, std::string_view key) {
    return Convert(entry, key, ToNumber, " is not a number: ");
  }
  double Number(std::string_view key) { return Number(Find(key), key); }

  bool ok() const { return ok_; }

 private:
  static constexpr int64_t kLimit = int64_t{1} << 40;  // keeps sums of positions and sizes exact

  template <typename T>
  T Convert(const Entry* entry, std::string_view key, std::optional<T> (*parse)(std::string_view),
            std::string_view not_a_number) {
    if (entry == nullptr) {
      return 0;
    }
    const std::optional<T> value = parse(entry->value);
    if (!value) {
      Report(entry->line, std::string(key) + std::string(not_a_number) + entry->value);
      return 0;
    }
    if constexpr (std::is_integral_v<T>) {
      if (*value < -kLimit || *value > kLimit) {
        Report(entry->line, std::string(key) + " is out of range: " + entry->value);
        return 0;
      }
    }
    return *value;
  }

  void Report(size_t line, std::string what) {
    findings_->push_back({line, std::move(what)});
    ok_ = false;
  }

  const RawSection& section_;
  std::vector<Finding>* findings_;
  bool ok_ = true;
};

// Splits the text into sections, checking the shape of every line.
std::vector<RawSection> SplitSections(std::string_view text, std::vector<Finding>* findings) {
  std::vector<RawSection> sections;
  bool after_empty = false;
  size_t line = 0;
  for (size_t start = 0; start < text.size();) {
    ++line;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      findings->push_back({line, "the last line has no line end"});
      end = text.size();
    }
    std::string_view content = text.substr(start, end - start);
    start = end + 1;
    if (!content.empty() && content.back() == '\r') {
      content.remove_suffix(1);
    }
    if (content.find('\r') != std::string_view::npos) {
      findings->push_back({line, "a carriage return inside the line"});
    }
    if (content.empty()) {
      if (after_empty || sections.empty()) {
        findings->push_back({line, "an empty line out of place"});
      }
      after_empty = true;
      continue;
    }
    if (content.front() == '[') {
      if (content.size() < 3 || content.back() != ']') {
        findings->push_back({line, "not a section header: " + std::string(content)});
      } else if (!sections.empty() && !after_empty) {
        findings->push_back({line, "no empty line before the section header"});
      }
      sections.push_back({line, std::string(content.substr(1, content.size() - 2)), {}});
    } else {
      const size_t equals = content.find('=');
      if (equals == std::string_view::npos || equals == 0) {
        findings->push_back({line, "not a key=value line: " + std::string(content)});
      } else if (sections.empty()) {
        findings->push_back({line, "a line before the first section"});
      } else if (after_empty) {
        findings->push_back({line, "an empty line inside a section"});
      }
      if (equals != std::string_view::npos && equals != 0 && !sections.empty()) {
        const std::string key(content.substr(0, equals));
        if (!sections.back()
                 .entries.emplace(key, Entry{line, std::string(content.substr(equals + 1))})
                 .second) {
          findings->push_back({line, key + " given twice in [" + sections.back().name + "]"});
        }
      }
    }
    after_empty = false;
  }
  if (text.empty()) {
    findings->push_back({1, "the description is empty"});
  } else if (after_empty) {
    findings->push_back({line, "an empty line at the end"});
  }
  return sections;
}

// The number after "prefix_" in a section name, or nullopt when the name is not of that kind.
std::optional<int64_t> SectionNumber(const std::string& name, std::string_view prefix) {
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
      name[prefix.size()] != '_') {
    return std::nullopt;
  }
  const std::optional<int64_t> number = ToInt(std::string_view(name).substr(prefix.size() + 1));
  return number && *number > 0 ? number : std::nullopt;
}

// Checks that the sections of one kind are numbered 1..n in the order they stand.
template <typename T>
void CheckNumbering(const std::vector<T>& items, std::string_view kind,
                    std::vector<Finding>* findings) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].number != static_cast<int64_t>(i + 1)) {
      const std::string found = std::to_string(items[i].number);
      const std::string wanted = std::to_string(i + 1);
      findings->push_back({items[i].line, Join({"[", kind, "_", found, "] stands where [", kind,
                                                "_", wanted, "] should"})});
      return;
    }
  }
}

// Checks a count of the header against the sections present; a count that is missing or not a
// number has been reported already.
void CheckCount(const RawSection& header, std::string_view key, size_t present,
                std::string_view kind, std::vector<Finding>* findings) {
  const auto entry = header.entries.find(key);
  const std::optional<int64_t> declared =
      entry == header.entries.end() ? std::nullopt : ToInt(entry->second.value);
  if (declared && *declared != static_cast<int64_t>(present)) {
    const size_t line = entry->second.line;
    const std::string value = entry->second.value;
    findings->push_back({line, std::string(key) + " is " + value + " but there are " +
                                   std::to_string(present) + " [" + std::string(kind) +
                                   "_n] sections"});
  }
}

// Checks that the tiles cover the square exactly. The square is cut at every tile edge into
// blocks, so that the check costs the number of blocks, not of cells.
void CheckCoverage(const Description& d, std::vector<Finding>* findings) {
  std::vector<int64_t> xs = {0, d.side_x}, ys = {0, d.side_y};
  for (const Tile& t : d.tiles) {
    xs.insert(xs.end(), {t.x, t.x + t.width});
    ys.insert(ys.end(), {t.y, t.y + t.breadth});
  }
  for (auto* cuts : {&xs, &ys}) {
    std::sort(cuts->begin(), cuts->end());
    cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
  }
  const size_t columns = xs.size() - 1, rows = ys.size() - 1;
  if (columns * rows > (size_t{1} << 26)) {
    findings->push_back({d.size_line, "too many distinct tile edges to check the cover"});
    return;
  }
  auto index = [](const std::vector<int64_t>& cuts, int64_t value) {
    return static_cast<size_t>(std::lower_bound(cuts.begin(), cuts.end(), value) - cuts.begin());
  };
  std::vector<uint8_t> covered(columns * rows, 0);
  for (const Tile& t : d.tiles) {
    for (size_t row = index(ys, t.y); row < index(ys, t.y + t.breadth); ++row) {
      for (size_t column = index(xs, t.x); column < index(xs, t.x + t.width); ++column) {
        if (covered[row * columns + column]++ != 0) {
          findings->push_back({t.line, "[ElevationFile_" + std::to_string(t.number) +
                                           "] covers cell " + std::to_string(xs[column]) + "," +
                                           std::to_string(ys[row]) + " a second time"});
          return;
        }
      }
    }
  }
  for (size_t row = 0; row < rows; ++row) {
    for (size_t column = 0; column < columns; ++column) {
      if (covered[row * columns + column] == 0) {
        findings->push_back({d.size_line, "no tile covers cell " + std::to_string(xs[column]) +
                                              "," + std::to_string(ys[row])});
        return;
      }
    }
  }
}

}  // namespace

std::vector<Finding> ReadDescription(std::string_view text, Description* d) {
  std::vector<Finding> findings;
  const std::vector<RawSection> sections = SplitSections(text, &findings);
  if (sections.empty() || sections.front().name != "ElevationData") {
    findings.push_back(
        {sections.empty() ? 1 : sections.front().line, "the first section is not [ElevationData]"});
    return findings;
  }

  bool geometry_ok = true;
  {
    Keys keys(sections.front(), &findings);
    d->terrain_type = keys.Text("TerrainType");
    keys.Int("TotalElevationFiles");
    keys.Int("TotalTextureMapFiles");
    keys.Int("TotalTexturePlacements");
    const Entry* size = keys.Find("TotalTargetWidth");
    d->side_x = keys.Int(size, "TotalTargetWidth");
    d->side_y = keys.Int("TotalTargetBreadth");
    d->size_line = size != nullptr ? size->line : sections.front().line;
    geometry_ok = keys.ok() && d->side_x > 0 && d->side_y > 0;
    if (keys.ok() && !geometry_ok) {
      findings.push_back({d->size_line, "the terrain has no area"});
    }
  }

  for (size_t i = 1; i < sections.size(); ++i) {
    const RawSection& s = sections[i];
    Keys keys(s, &findings);
    if (s.name == "ElevationData") {
      findings.push_back({s.line, "[ElevationData] given twice"});
    } else if (const auto n = SectionNumber(s.name, "ElevationFile")) {
      const Entry* multiplier = keys.Find("VerticalMultiplier");
      Tile t{s.line,
             *n,
             keys.Int("BaseX"),
             keys.Int("BaseY"),
             keys.Int("Width"),
             keys.Int("Breadth"),
             keys.Text("Name"),
             multiplier == nullptr ? "" : multiplier->value,
             keys.Number(multiplier, "VerticalMultiplier"),
             ""};
      keys.Number("Base");
      if (const auto edges = s.entries.find("ForceEdges"); edges != s.entries.end()) {
        t.force_edges = edges->second.value;
        if (t.force_edges.empty() || t.force_edges.find_first_not_of("NSEW") != std::string::npos) {
          findings.push_back(
              {edges->second.line, "ForceEdges is not made of N, S, E and W: " + t.force_edges});
        }
      }
      if (keys.ok() && (t.width <= 0 || t.breadth <= 0)) {
        findings.push_back({s.line, "[" + s.name + "] has no area"});
        geometry_ok = false;
      } else if (keys.ok() && geometry_ok &&
                 (t.x < 0 || t.y < 0 || t.x + t.width > d->side_x || t.y + t.breadth > d->side_y)) {
        findings.push_back({s.line, "[" + s.name + "] lies outside the terrain"});
        geometry_ok = false;
      }
      geometry_ok = geometry_ok && keys.ok();
      d->tiles.push_back(std::move(t));
    } else if (const auto n = SectionNumber(s.name, "TexturePlacement")) {
      Placement p{s.line, *n, keys.Int("MapId"), keys.Int("XIndex"), keys.Int("YIndex")};
      if (keys.ok() && geometry_ok &&
          (p.x < 0 || p.y < 0 || p.x >= d->side_x || p.y >= d->side_y)) {
        findings.push_back({s.line, "[" + s.name + "] lies outside the terrain"});
      }
      d->placements.push_back(p);
    } else if (const auto n = SectionNumber(s.name, "TextureMapFile")) {
      d->maps.push_back({s.line, *n, keys.Text("Name")});
    }
  }

  CheckNumbering(d->tiles, "ElevationFile", &findings);
  CheckNumbering(d->placements, "TexturePlacement", &findings);
  CheckNumbering(d->maps, "TextureMapFile", &findings);
  const RawSection& header = sections.front();
  CheckCount(header, "TotalElevationFiles", d->tiles.size(), "ElevationFile", &findings);
  CheckCount(header, "TotalTexturePlacements", d->placements.size(), "TexturePlacement", &findings);
  CheckCount(header, "TotalTextureMapFiles", d->maps.size(), "TextureMapFile", &findings);
  if (geometry_ok) {
    CheckCoverage(*d, &findings);
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace terrainmap
