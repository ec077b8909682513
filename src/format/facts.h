// The facts of the terrain description that both tools rely on: the sizes of blocks and tiles,
// the centre block and the ForceEdges letters.
#pragma once

#include <cstdint>
#include <string_view>

namespace terrain {

// A block, in cells along each side: the unit of the terrain's width, and an interior tile.
inline constexpr int32_t kBlockCells = 256;
// A tile of the border ring and of the inner ring, in cells along each side.
inline constexpr int32_t kRingTileCells = 128;

// The centre block of a terrain `blocks` wide, (blocks − 1) / 2 truncated toward zero: where the
// NATIONAL layout places its texture, and the interior tile that keeps its multiplier of 1.0.
constexpr int32_t CentreBlock(int32_t blocks) {
  return (blocks - 1) / 2;
}

// The edges a ForceEdges line names, each a bit of a set.
inline constexpr unsigned kNorth = 1, kSouth = 2, kEast = 4, kWest = 8;
inline constexpr unsigned kAllEdges = kNorth | kSouth | kEast | kWest;

// The letters of a set of edges as a ForceEdges value writes them, in the order N, S, E, W:
// EdgeLetters(kAllEdges) is "NSEW", EdgeLetters(kNorth | kWest) "NW"; "" for no edge.
constexpr std::string_view EdgeLetters(unsigned edges) {
  constexpr std::string_view kBySet[] = {"",  "N",  "S",  "NS",  "E",  "NE",  "SE",  "NSE",
                                         "W", "NW", "SW", "NSW", "EW", "NEW", "SEW", "NSEW"};
  return kBySet[edges & kAllEdges];
}

// The set a ForceEdges value names: its letters N, S, E and W, in any order, each at most once.
// Returns 0 when text is not such a set or is empty.
constexpr unsigned ParseEdges(std::string_view text) {
  unsigned edges = 0;
  for (const char c : text) {
    const unsigned bit = c == 'N'   ? kNorth
                         : c == 'S' ? kSouth
                         : c == 'E' ? kEast
                         : c == 'W' ? kWest
                                    : 0;
    if (bit == 0 || (edges & bit) != 0) {
      return 0;
    }
    edges |= bit;
  }
  return edges;
}

}  // namespace terrain
