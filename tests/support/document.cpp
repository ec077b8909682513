// A second, independent reading of terrain descriptions, for checking what the tool writes.
#include "support/document.h"

#include <cstdlib>
#include <string>

namespace terraindesc::test {
namespace {

// Parses text as a base-10 number only when strtoll uses up every character: "12x" fails, while "
// 12" passes because strtoll skips leading white space. The empty check is needed because strtoll
// reports no unparsed text for "".
bool ToInt(const std::string& text, long long* value) {
  if (text.empty()) {
    return false;
  }
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

// substr clamps to the text's length, so a text shorter than prefix compares unequal and gives
// false.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Checks that the sections named prefix_1, prefix_2 ... appear in that order and counts them.
std::string CheckNumbering(const std::vector<Section>& sections, const std::string& prefix,
                           long long* count) {
  *count = 0;
  // Only sections whose names begin with prefix_ are counted, so sections of other kinds may stand
  // between them. After ElevationFile_1, a following ElevationFile_3 (or ElevationFile_02) fails
  // with "out of order after 1".
  for (const Section& section : sections) {
    if (StartsWith(section.name, prefix + "_")) {
      if (section.name != prefix + "_" + std::to_string(*count + 1)) {
        return "section " + section.name + " out of order after " + std::to_string(*count);
      }
      ++*count;
    }
  }
  return "";
}

}  // namespace

// With a repeated key the first value wins. "<missing>" never parses as a number, so callers that
// run it through ToInt report a missing key as a bad value.
std::string Section::Get(std::string_view key) const {
  for (const auto& [k, v] : entries) {
    if (k == key) {
      return v;
    }
  }
  return "<missing>";
}

// A last piece without CR LF is still kept as a line, and a trailing CR LF adds no empty line. A
// bare LF stays inside its line.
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

// sections is cleared first, so after a fault it holds only the sections read before the faulty
// line.
std::string ParseDocument(std::string_view text, std::vector<Section>* sections) {
  sections->clear();
  if (text.empty()) {
    return "empty document";
  }
  size_t start = 0;
  size_t line_number = 0;
  bool after_empty = false;
  while (start < text.size()) {
    ++line_number;
    const size_t lf = text.find('\n', start);
    // lf == start is a bare LF at the start of a line; it is tested before text[lf - 1] is read,
    // which would otherwise look at the previous line's LF.
    if (lf == std::string_view::npos || lf == start || text[lf - 1] != '\r') {
      return "line " + std::to_string(line_number) + " does not end in CR LF";
    }
    const std::string_view line = text.substr(start, lf - 1 - start);
    start = lf + 1;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    // A CR inside the line, as in "a\rb\r\n", is a fault, since only the CR right before LF ends a
    // line.
    if (line.find('\r') != std::string_view::npos) {
      return where + "stray carriage return";
    }
    if (line.empty()) {
      // An empty line is allowed only after some section and never twice in a row.
      if (after_empty || sections->empty()) {
        return where + "empty line out of place";
      }
      after_empty = true;
      continue;
    }
    if (line.front() == '[') {
      // A header needs at least one character between its brackets, so "[]" is malformed.
      if (line.back() != ']' || line.size() < 3) {
        return where + "malformed header";
      }
      if (!sections->empty() && !after_empty) {
        return where + "header without an empty line before it";
      }
      sections->push_back({std::string(line.substr(1, line.size() - 2)), {}});
    } else {
      const size_t equals = line.find('=');
      // A key line right after an empty line is rejected, because only a header may follow one.
      // The split is at the first '=', so the value may be empty or hold more '='.
      if (sections->empty() || after_empty || equals == std::string_view::npos || equals == 0) {
        return where + "not a key=value line of a section";
      }
      sections->back().entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    after_empty = false;
  }
  // Reached only with the document's last line empty, since every non-empty line resets the flag.
  if (after_empty) {
    return "empty line at the end";
  }
  return "";
}

std::string CheckDocument(std::string_view text) {
  std::vector<Section> sections;
  if (std::string fault = ParseDocument(text, &sections); !fault.empty()) {
    return fault;
  }
  // ParseDocument fails on any first line that is not a header, so front() here always exists.
  if (sections.front().name != "ElevationData") {
    return "first section is " + sections.front().name;
  }
  const Section& header = sections.front();
  long long files = 0, placements = 0, maps = 0;
  for (auto [prefix, count] :
       {std::pair{"ElevationFile", &files}, std::pair{"TexturePlacement", &placements},
        std::pair{"TextureMapFile", &maps}}) {
    if (std::string fault = CheckNumbering(sections, prefix, count); !fault.empty()) {
      return fault;
    }
  }
  long long declared = 0, side = 0, breadth = 0;
  // A missing or non-numeric count fails through ToInt and is reported together with the count of
  // sections found.
  if (!ToInt(header.Get("TotalElevationFiles"), &declared) || declared != files) {
    return "TotalElevationFiles=" + header.Get("TotalElevationFiles") + " but " +
           std::to_string(files) + " sections";
  }
  if (!ToInt(header.Get("TotalTexturePlacements"), &declared) || declared != placements) {
    return "TotalTexturePlacements=" + header.Get("TotalTexturePlacements") + " but " +
           std::to_string(placements) + " sections";
  }
  if (!ToInt(header.Get("TotalTextureMapFiles"), &declared) || declared != maps) {
    return "TotalTextureMapFiles=" + header.Get("TotalTextureMapFiles") + " but " +
           std::to_string(maps) + " sections";
  }
  // The terrain must be a square whose side is a positive multiple of 128, so it splits evenly
  // into blocks.
  if (!ToInt(header.Get("TotalTargetWidth"), &side) ||
      !ToInt(header.Get("TotalTargetBreadth"), &breadth) || side != breadth || side <= 0 ||
      side % 128 != 0) {
    return "bad terrain size";
  }

  // Every tile is a whole number of 128-cell blocks; mark each block it covers.
  const long long blocks = side / 128;
  // One counter per 128-cell block, in rows of blocks from y = 0.
  std::vector<unsigned char> covered(static_cast<size_t>(blocks * blocks), 0);
  for (const Section& s : sections) {
    if (!StartsWith(s.name, "ElevationFile_")) {
      continue;
    }
    long long x = 0, y = 0, width = 0, length = 0;
    if (!ToInt(s.Get("BaseX"), &x) || !ToInt(s.Get("BaseY"), &y) ||
        !ToInt(s.Get("Width"), &width) || !ToInt(s.Get("Breadth"), &length) || x % 128 != 0 ||
        y % 128 != 0 || width % 128 != 0 || length % 128 != 0 || width <= 0 || length <= 0) {
      return s.name + ": bad tile geometry";
    }
    if (x < 0 || y < 0 || x + width > side || y + length > side) {
      return s.name + ": tile outside the square";
    }
    // The ranges stop before the tile's far edge: x = 128, Width = 256 marks bx 1 and 2.
    for (long long by = y / 128; by < (y + length) / 128; ++by) {
      for (long long bx = x / 128; bx < (x + width) / 128; ++bx) {
        // The post-increment tests the old count, so the second tile to reach a block is the one
        // reported.
        if (covered[static_cast<size_t>(by * blocks + bx)]++ != 0) {
          return s.name + ": covers cell " + std::to_string(bx * 128) + "," +
                 std::to_string(by * 128) + " twice";
        }
      }
    }
  }
  // Blocks are row-major: with blocks = 4, i = 6 is the cell at 256,128.
  for (size_t i = 0; i < covered.size(); ++i) {
    if (covered[i] == 0) {
      return "cell " + std::to_string(static_cast<long long>(i) % blocks * 128) + "," +
             std::to_string(static_cast<long long>(i) / blocks * 128) + " not covered";
    }
  }
  return "";
}

}  // namespace terraindesc::test
