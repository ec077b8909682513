// An ASCII elevation grid read as a stream, in one pass whatever its size: its header, every
// value by the one rule (grid_number.h), NODATA counted and placed, its lowest and highest values,
// its four edges kept whole and the rest kept only as block averages, as small as the picture
// needs them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// What a grid holds, as far as the terrain needs it. A value with no height (NODATA, not a
// number, or missing at the end) is NaN in edges and counts for nothing in the blocks.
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
  // The averages of blocks of block × block points from the north-west corner (those at the
  // south and east ends smaller), block_columns a row, NaN where no point has a height.
  int64_t block = 1, block_columns = 0, block_rows = 0;
  std::vector<float> blocks;

  static constexpr size_t kMostBad = 4;
  static constexpr size_t kShownBytes = 40;
};

// Reads one grid from its bytes, fed in chunks that may end anywhere.
class GridReader {
 public:
  // block_for(columns, rows) gives the side of the blocks the grid is kept in, once its header is
  // read; 1 keeps every point.
  using BlockFor = int64_t (*)(int64_t columns, int64_t rows, const void* context);
  GridReader(BlockFor block_for, const void* context);

  void Feed(std::string_view bytes);
  // Ends the grid and returns what it holds.
  GridSummary Finish();

 private:
  void Token(std::string_view token);
  void HeaderToken(std::string_view token);
  bool StartValues();
  void Value(std::string_view token);
  void Keep(int64_t row, int64_t column, double value, bool height);
  void FlushBlockRow();

  BlockFor block_for_;
  const void* context_;
  GridSummary grid_;
  std::string partial_;  // a token cut by the end of a chunk
  uint64_t line_ = 1;
  bool in_values_ = false;
  std::string key_;  // the header key whose value comes next, lower case; "" for none
  int64_t row_ = 0, column_ = 0;
  std::vector<double> sums_;
  std::vector<uint32_t> counts_;
};

}  // namespace terrainmap::surface
