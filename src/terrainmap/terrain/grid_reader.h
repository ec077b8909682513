// An ASCII elevation grid read as a stream, in one pass whatever its size: its header, every
// value by the one rule (grid_number.h), NODATA counted and placed, its lowest and highest values,
// its four edges kept whole and the rest kept only as blocks, as small as the picture needs them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap::surface {

// Where a value stands: its row (0 the northernmost), its column (0 the westernmost) and the line
// of the file it is on (1-based).
struct GridPlace {
  int64_t row = 0, column = 0;
  uint64_t line = 0;
};

// A value that is not a number by the rule, as written (at most kShownBytes of it) and where.
struct BadValue {
  std::string text;
  int kind = 0;  // a NumberKind
  GridPlace place;
};

// The edges of a grid, each with its points in order: north and south from west to east, east
// and west from north to south.
enum Edge { kNorthEdge, kSouthEdge, kEastEdge, kWestEdge };

// How a grid's points are kept for the picture. Each point stands for the square of its spacing
// around it (point k of a row spans k - 1/2 to k + 1/2, in points), the squares of the first and
// last rows and columns reaching as far beyond them as `reach` says (0: they end on the point,
// where a neighbouring tile shares it; 1/2: a square like the others; more: a grid on the
// terrain's border stands for what lies beyond it too, as its edge's value). The blocks are
// size_x points wide and size_y high (each at least 1), block 0's west and north sides at west
// and north, and each block adds up the parts of the points' squares that lie in it. Blocks laid
// on the footprints of a tile's pixels give each pixel the exact average of the points under it.
struct GridLayout {
  bool kept = true;  // false: the edges alone
  double size_x = 1, size_y = 1;
  double west = -0.5, north = -0.5;
  std::array<double, 4> reach{0.5, 0.5, 0.5, 0.5};  // west, north, east, south; in points
};

// The part of a grid of columns × rows points that layout's squares cover, in points: west,
// north, east and south.
std::array<double, 4> DomainOf(const GridLayout& layout, int64_t columns, int64_t rows);

// What a grid holds, as far as the terrain needs it. A value with no height (NODATA, not a
// number, or missing at the end) is NaN in edges, and a hole in the blocks its square lies in.
struct GridSummary {
  int64_t columns = 0, rows = 0;
  bool has_nodata = false;
  double nodata = 0;
  std::string nodata_text;  // NODATA_value as written
  // The header's fault, or the file's shape's ("ends after 12 of its 16 values"); "" for none.
  // A header fault leaves nothing else read.
  std::string fault;
  uint64_t values = 0;        // read, numbers or not, up to columns × rows
  uint64_t extra_values = 0;  // beyond columns × rows
  uint64_t nodata_count = 0;
  GridPlace first_nodata, last_nodata;
  std::vector<BadValue> bad;  // the first kMostBad values that are not numbers
  uint64_t bad_count = 0;
  bool any_height = false;
  double lowest = 0, highest = 0;  // of the values with a height
  std::array<std::vector<float>, 4> edges;
  // The blocks as layout lays them, block_columns a row from the north-west, each holding the
  // sum of its points' values times the areas of their squares in it, that area for the points
  // with a height (in points squared), and the area of those without one: each kept added up
  // from the north-west corner (a summed-area table), (block_columns + 1) × (made_rows + 1)
  // corners, so that any rectangle of blocks adds up in four reads. The rows of blocks that no
  // value reached (a grid cut short) are not made: holes.
  GridLayout layout;
  int64_t block_columns = 0, block_rows = 0, made_rows = 0;
  std::vector<double> sums;
  std::vector<float> areas, holes;  // of quarter points mostly, which a float holds exactly

  static constexpr size_t kMostBad = 4;
  static constexpr size_t kShownBytes = 40;
};

// Reads one grid from its bytes, fed in chunks that may end anywhere.
class GridReader {
 public:
  // layout_for(columns, rows) gives how the grid is kept, once its header is read.
  using LayoutFor = std::function<GridLayout(int64_t columns, int64_t rows)>;
  explicit GridReader(LayoutFor layout_for);

  void Feed(std::string_view bytes);
  // Ends the grid and returns what it holds.
  GridSummary Finish();

 private:
  void Token(std::string_view token);
  void HeaderToken(std::string_view token);
  bool StartValues();
  void Value(std::string_view token);
  void Keep(int64_t row, int64_t column, double value, bool height);
  // The blocks, added up into their summed-area tables.
  void AddUp();

  // The blocks a point's square lies in along one axis, and how much of it in each (at most two,
  // as a block is at least a point wide); block -1 for none.
  struct Share {
    int64_t block[2] = {-1, -1};
    double part[2] = {0, 0};
  };
  static Share ShareOf(int64_t point, int64_t last, double start, double size, int64_t blocks,
                       double low, double high);

  LayoutFor layout_for_;
  GridSummary grid_;
  std::array<double, 4> domain_{};            // DomainOf the grid's layout
  std::vector<double> sums_, areas_, holes_;  // the blocks as read, before they are added up
  Share row_share_;                           // of the row being read
  std::string partial_;                       // a token cut by the end of a chunk
  uint64_t line_ = 1;
  bool in_values_ = false;
  std::string key_;  // the header key whose value comes next, lower case; "" for none
  int64_t row_ = 0, column_ = 0;
};

}  // namespace terrainmap::surface
