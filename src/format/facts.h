// The facts of the terrain description that both tools rely on: the sizes of blocks and tiles,
// the centre block, the ForceEdges letters, what a file name must be and the tools' exit
// statuses.
#pragma once

#include <array>
#include <cstddef>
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

// The characters that no Windows file name can hold, beside the control characters.
inline constexpr std::string_view kNotInFileNames = "\"<>|*?";

// What an ASCII character is to a file's name, as bits: one that no file name holds (of
// kNotInFileNames), a separator, a dot or a space, NUL.
inline constexpr uint8_t kNotInName = 1, kSeparator = 2, kDotOrSpace = 4, kNul = 8;
inline constexpr std::array<uint8_t, 128> kNameCharacters = [] {
  std::array<uint8_t, 128> kinds{};
  kinds[0] |= kNul;
  for (const char c : kNotInFileNames) {
    kinds[static_cast<unsigned char>(c)] |= kNotInName;
  }
  kinds['\\'] |= kSeparator;
  kinds['/'] |= kSeparator;
  kinds['.'] |= kDotOrSpace;
  kinds[' '] |= kDotOrSpace;
  return kinds;
}();

// A character of a name as the rule about names sees it: the bytes it takes (at least 1), and the
// ASCII character it is (NUL included), or kNotAscii for any other.
struct NameCharacter {
  size_t length;
  int ascii;
};
inline constexpr int kNotAscii = -1;

// Why name can never name a file that the reading program opens, in words that follow the name
// ("is empty"); "" when it can. step(rest) tells the character at the start of rest, as the
// name's code page reads it: in a double-byte code page the second byte of a character may be
// that of an ASCII character it is not.
template <typename Step>
constexpr std::string_view FileNameFault(std::string_view name, Step step) {
  bool nul = false, forbidden = false, separator_last = false,
       only_dots = true;  // of its last part
  for (size_t at = 0; at < name.size();) {
    const NameCharacter c = step(std::string_view(name.data() + at, name.size() - at));
    const uint8_t kind = c.ascii == kNotAscii ? 0 : kNameCharacters[static_cast<size_t>(c.ascii)];
    nul = nul || (kind & kNul) != 0;
    forbidden = forbidden || (kind & kNotInName) != 0;
    separator_last = (kind & kSeparator) != 0;
    only_dots = separator_last || ((kind & kDotOrSpace) != 0 && only_dots);
    at += c.length;
  }
  if (name.empty()) {
    return "is empty";
  }
  if (nul) {
    return "holds a NUL byte";
  }
  if (forbidden) {
    return "holds a character that no Windows file name can hold (\" < > | * ?)";
  }
  if (separator_last) {
    return "ends in a separator: it names a folder, not a file";
  }
  if (only_dots) {
    return "ends in a part of dots and spaces alone, which names no file";
  }
  return "";
}

// Exit statuses. terraindesc exits kWritten after writing the document (1, not 0, is its status
// for a written document); terrainmap exits kWhole when the description is whole (and, for its
// file list, every file was found and checked) and kFilesLacking when a file is missing or fails
// its check. Every other failure of either tool exits kFailed.
inline constexpr int kStatusWhole = 0;
inline constexpr int kStatusWritten = 1;
inline constexpr int kStatusFilesLacking = 1;
inline constexpr int kStatusFailed = 2;

}  // namespace terrain
