// The picture's size budget: each item as the SVG writer writes it, its numbers' digits counted,
// each coordinate at its longest.
#include "terrainmap/picture/budget.h"

#include <algorithm>
#include <initializer_list>

namespace terrainmap::budget {
namespace {

// A coordinate at its longest: "12345.6", in a picture under 100 000 pixels a side.
constexpr size_t kCoordinate = 7;
// A rectangle of a style and a fill, without its title: <rect x="" y="" width="" height=""
// class="t" fill="#rrggbb"> and </rect> with its line end.
constexpr size_t kRect = 59 + 4 * kCoordinate + 8;
// A title's tags: <title></title>.
constexpr size_t kTitle = 15;
// ForceEdges at their longest: four lines of a path, <path class="f" d="Mx yHx...Mx yVy"/>.
constexpr size_t kEdges = 23 + 4 * (3 + 3 * kCoordinate);
// A map's label inside a placement: its pale ground, <rect x="" y="" width="" height=""
// fill="#ffffff" fill-opacity="0.85"/>, and its text, <text x="" y="" class="m">map </text>
// with its line end, the map's number aside.
constexpr size_t kLabel = 72 + 4 * kCoordinate + 35 + 2 * kCoordinate;

// The characters of the numbers' decimal text, signs included.
size_t Digits(std::initializer_list<int64_t> numbers) {
  size_t digits = 0;
  for (const int64_t number : numbers) {
    uint64_t rest = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    digits += number < 0 ? 2 : 1;
    while (rest >= 10) {
      rest /= 10;
      ++digits;
    }
  }
  return digits;
}

}  // namespace

size_t TextBytes(std::string_view text) {
  return text.size() + 4 * static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                         return c == '&' || c == '<' || c == '>';
                       }));
}

size_t TileBytes(const TileInfo& tile, std::string_view name, std::string_view multiplier) {
  // [ElevationFile_N] line L: NAME, W by B at X,Y, multiplier M, ForceEdges NSEW
  constexpr size_t kWords = 15 + 7 + 2 + 2 + 4 + 4 + 1 + 13 + 17;
  const size_t line = Digits({static_cast<int64_t>(std::min<uint64_t>(tile.line, INT64_MAX))}) +
                      (tile.line > INT64_MAX ? 1 : 0);
  return kRect + kTitle + kWords + line +
         Digits({tile.number, tile.width, tile.breadth, tile.x, tile.y}) + TextBytes(name) +
         TextBytes(multiplier) + (tile.force_edges != 0 ? kEdges : 0);
}

size_t PlacementBytes(const PlacementInfo& placement) {
  // [TexturePlacement_N] line L: texture map M at X,Y
  constexpr size_t kWords = 18 + 7 + 14 + 4 + 1;
  const size_t line =
      Digits({static_cast<int64_t>(std::min<uint64_t>(placement.line, INT64_MAX))}) +
      (placement.line > INT64_MAX ? 1 : 0);
  return kRect + kTitle + kWords + line +
         Digits({placement.number, placement.map, placement.x, placement.y}) + kLabel +
         Digits({placement.map});
}

}  // namespace terrainmap::budget
