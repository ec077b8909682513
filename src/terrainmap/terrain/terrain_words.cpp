// The words of --terrain's findings and notes.
#include "terrainmap/terrain/terrain_words.h"

#include <cmath>

#include "terrainmap/names/words.h"
#include "terrainmap/terrain/grid_number.h"
#include "terrainmap/terrain/terrain_run.h"

namespace terrainmap::surface {
namespace {

// value with decimals decimals (at most 6), rounded half away from zero, by integer arithmetic
// (the C++ library's floating-point formatting pulls in what Windows XP's C library lacks).
std::string Fixed(double value, int decimals) {
  // Builds 10 to the power decimals by repeated multiplication; up to 6 decimals the product is an
  // exact double and fits a uint64_t.
  double scale = 1;
  for (int i = 0; i < decimals; ++i) {
    scale *= 10;
  }
  // Rounds the magnitude half away from zero: 1.125 at 2 decimals scales to 112.5, adds 0.5 and
  // floors to 113, which reads "1.13" (or "-1.13" for -1.125).
  const double scaled = std::floor(std::abs(value) * scale + 0.5);
  // Written as !(scaled < 9e15) so that NaN, whose comparisons are all false, lands in the same
  // branch as magnitudes too large for exact integer work, keeping the uint64_t cast below in
  // range.
  if (!(scaled < 9e15)) {
    return std::isnan(value) ? "nan" : value < 0 ? "-huge" : "huge";
  }
  const auto whole = static_cast<uint64_t>(scaled);
  const auto unit = static_cast<uint64_t>(scale);
  std::string text;
  // The sign is written only when something non-zero remains after rounding, so -0.001 at 2
  // decimals reads "0.00", not "-0.00".
  if (value < 0 && whole != 0) {
    text += '-';
  }
  text += std::to_string(whole / unit);
  if (decimals > 0) {
    // to_string drops the remainder's leading zeros, and padding to decimals digits puts them
    // back: whole 105 at 2 decimals gives "1", then "5" padded to "05", so "1.05".
    const std::string fraction = std::to_string(whole % unit);
    text += '.';
    text.append(static_cast<size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

// A value of a grid as it reads: whole numbers without decimals, others with up to three.
std::string Value(double value) {
  // Whole values below 1e15 take the integer path; fractions and larger values go through three
  // decimals, where Fixed itself answers "huge" beyond its limit.
  if (value == std::floor(value) && std::abs(value) < 1e15) {
    return Fixed(value, 0);
  }
  std::string text = Fixed(value, 3);
  // Trailing zeros, then a bare point, are stripped only while a point remains, so 2.9999 reads
  // "3.000" and then "3", and 2.500 reads "2.5"; "huge" and "nan" have no point and are kept as
  // they are.
  while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

// A place on the terrain, in cells.
std::string Cell(double x, double y) {
  return Value(x) + "," + Value(y);
}

std::string Place(const GridPlace& place) {
  return "row " + std::to_string(place.row) + ", column " + std::to_string(place.column) +
         " (its line " + std::to_string(place.line) + ")";
}

// Indexed 0 to 3 in the same order as the grid's edges are walked below.
constexpr std::string_view kEdgeNames[] = {"north", "south", "east", "west"};

}  // namespace

std::string Feet(double feet) {
  return Fixed(feet, 2) + " ft";
}

std::string GridFaults(const GridSummary& grid) {
  std::vector<std::string> faults;
  if (!grid.fault.empty()) {
    // A fault worded "it ..." loses its "it " so that it reads straight after the grid's name;
    // other faults are prefixed with "has a fault: ".
    faults.push_back(grid.fault.starts_with("it ") ? grid.fault.substr(3)
                                                   : "has a fault: " + grid.fault);
  }
  if (grid.bad_count > 0) {
    std::string text = "holds " + Counted(grid.bad_count, "value") + " that " +
                       (grid.bad_count == 1 ? "is" : "are") + " no number by the rule:";
    // Only the values kept in grid.bad are quoted, each shortened to kShownBytes, with its place
    // and the reason it is no number.
    for (const BadValue& bad : grid.bad) {
      text += " \"" + Names().Show(bad.text, GridSummary::kShownBytes) + "\" at " +
              Place(bad.place) + " " +
              std::string(WhyNotNumber(static_cast<NumberKind>(bad.kind))) + ";";
    }
    text.pop_back();
    // bad_count counts every such value while bad keeps only the first few, so the difference is
    // the number left unquoted.
    if (grid.bad_count > grid.bad.size()) {
      text += "; and " + std::to_string(grid.bad_count - grid.bad.size()) + " more";
    }
    faults.push_back(text);
  }
  if (grid.nodata_count > 0) {
    std::string text = "holds " + Counted(grid.nodata_count, "NODATA value") + " (" +
                       Names().Show(grid.nodata_text) + "), " +
                       (grid.nodata_count == 1 ? "at " + Place(grid.first_nodata)
                                               : "the first at " + Place(grid.first_nodata) +
                                                     ", the last at " + Place(grid.last_nodata));
    std::string edges;
    // A NaN among an edge's values marks a point without a height; each edge that has any is named
    // with its count.
    for (size_t edge = 0; edge < 4; ++edge) {
      uint64_t count = 0;
      for (const float value : grid.edges[edge]) {
        count += std::isnan(value) ? 1u : 0u;
      }
      if (count > 0) {
        edges += (edges.empty() ? "" : ", ") + std::to_string(count) + " on its " +
                 std::string(kEdgeNames[edge]) + " edge";
      }
    }
    // When no edge has a NaN, the text says so explicitly rather than leaving the edges out.
    faults.push_back(text + (edges.empty() ? ", none on its edges" : "; " + edges) +
                     ": the terrain has no height there");
  }
  std::string text;
  for (const std::string& fault : faults) {
    // Faults after the first are joined with "; it " so that each reads as a clause about the same
    // grid.
    text += (text.empty() ? "" : "; it ") + fault;
  }
  return text;
}

std::string GridHolds(const GridSummary& grid, uint64_t tiles) {
  std::string text = std::to_string(grid.columns) + "x" + std::to_string(grid.rows) + " grid";
  // lowest and highest are shown only when at least one value was a height.
  if (grid.any_height) {
    text += ", values " + Value(grid.lowest) + " to " + Value(grid.highest);
  }
  if (grid.nodata_count > 0) {
    text += ", " + std::to_string(grid.nodata_count) + " NODATA";
  }
  if (grid.bad_count > 0) {
    text += ", " + Counted(grid.bad_count, "value") + " not a number";
  }
  return text + "; " + Counted(tiles, "tile");
}

std::string SeamText(const SeamGroup& group, const std::string& first_file,
                     const std::string& second_file) {
  const Seam& s = group.worst;
  // A vertical seam lies between a tile and its eastern neighbour, so the first tile's east edge
  // meets the second's west; otherwise the first tile's north edge meets the second's south.
  const std::string_view first_edge = s.vertical ? "east" : "north";
  const std::string_view second_edge = s.vertical ? "west" : "south";
  std::string text = "the " + std::string(first_edge) + " edge of the tile on line " +
                     std::to_string(s.first.line) + " (" + first_file + ") and the " +
                     std::string(second_edge) + " edge of the tile on line " +
                     std::to_string(s.second.line) + " (" + second_file + ") step " + Feet(s.step) +
                     " at cell " + Cell(s.at_x, s.at_y) + " (" + Feet(s.first_height) +
                     " against " + Feet(s.second_height) + ")";
  // The worst seam speaks for its group; the others are counted as count minus one, together with
  // the span of lines they stand on.
  if (group.count > 1) {
    text += "; and " + Counted(group.count - 1, "more seam", "more seams") + " alike of " +
            first_file + "'s " + std::string(first_edge) + " edge against " + second_file + "'s " +
            std::string(second_edge) + " edge, on lines " + std::to_string(group.first_line) +
            " to " + std::to_string(group.last_line);
  }
  if (s.forced) {
    text += ": ForceEdges names " + std::string(group.count > 1 ? "these edges" : "this edge") +
            ", and what the reading program does with a forced edge is its own";
  }
  return text;
}

void SaySeams(const SeamFinder& finder, const GridFiles& grids, const Names& names,
              TerrainResult* result) {
  const auto name = [&](uint32_t file) { return names.Quoted(grids.files()[file].name); };
  for (const SeamGroup& group : finder.Groups()) {
    const std::string text =
        SeamText(group, name(group.worst.first.file), name(group.worst.second.file));
    // A group on a forced edge becomes a note on its first tile's line and is added to
    // forced_seams; any other group becomes a finding added to findings_of_seams, in both cases by
    // the group's whole count.
    if (group.worst.forced) {
      result->forced_seams += group.count;
      result->line_notes.push_back({group.worst.first.line, "note: " + text, false, std::nullopt});
    } else {
      result->findings_of_seams += group.count;
      result->findings.Add(group.worst.first.line, text);
    }
  }
  if (finder.ungrouped() > 0) {
    result->findings.Add(1, std::to_string(finder.ungrouped()) +
                                " more seams step beyond the tolerance, between files too many "
                                "to tell apart");
  }
  if (const uint64_t unmatched = finder.unmatched_cells(); unmatched > 0) {
    result->findings.Add(
        1, std::to_string(unmatched) +
               " cells of the tiles' edges could not be matched with their neighbours', as the "
               "tiles come in an order that leaves more edges waiting than terrainmap keeps: "
               "their seams are not measured");
  }
}

}  // namespace terrainmap::surface
