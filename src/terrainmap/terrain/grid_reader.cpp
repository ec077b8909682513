// Reading an ASCII grid as a stream: tokens cut anywhere by the chunks, the header's keys, then
// the values row by row into the edges and the blocks.
#include "terrainmap/terrain/grid_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "terrainmap/terrain/grid_number.h"

namespace terrainmap::surface {
namespace {

constexpr std::string_view kKeys[] = {"ncols",     "nrows",       "xllcorner", "xllcenter",
                                      "yllcorner", "yllcenter",   "cellsize",  "dx",
                                      "dy",        "nodata_value"};
constexpr size_t kColumnsKey = 0, kRowsKey = 1, kNodataKey = 9;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower;
}

// The index of a header key, or SIZE_MAX when text is none.
size_t KeyOf(std::string_view text) {
  if (text.size() > 12) {
    return SIZE_MAX;
  }
  const std::string lower = LowerCase(text);
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (kKeys[i] == lower) {
      return i;
    }
  }
  return SIZE_MAX;
}

// The bytes of a token cut by a chunk's end that are kept.
constexpr size_t kLongest = 4096;

constexpr float kNoHeight = std::numeric_limits<float>::quiet_NaN();

// A part of a point, or of a block, too small to be other than rounding.
constexpr double kSliver = 1e-9;

}  // namespace

std::array<double, 4> DomainOf(const GridLayout& layout, int64_t columns, int64_t rows) {
  const auto& r = layout.reach;
  return {-r[0], -r[1], static_cast<double>(columns - 1) + r[2],
          static_cast<double>(rows - 1) + r[3]};
}

GridReader::GridReader(LayoutFor layout_for) : layout_for_(std::move(layout_for)) {}

void GridReader::Feed(std::string_view bytes) {
  if (!grid_.fault.empty() && !in_values_) {
    return;  // a header that breaks off reading
  }
  size_t at = 0;
  while (at < bytes.size()) {
    if (IsBlank(bytes[at])) {
      if (!partial_.empty()) {
        Token(partial_);
        partial_.clear();
      }
      line_ += bytes[at] == '\n' ? 1u : 0u;
      ++at;
      continue;
    }
    size_t end = at;
    while (end < bytes.size() && !IsBlank(bytes[end])) {
      ++end;
    }
    if (end == bytes.size()) {
      // Cut by the chunk's end: kept until the next blank (a token of thousands of bytes is no
      // number, and its first bytes say so).
      partial_.append(bytes.substr(at, std::min<size_t>(end - at, kLongest - partial_.size())));
      return;
    }
    if (partial_.empty()) {
      Token(bytes.substr(at, end - at));
    } else {
      partial_.append(bytes.substr(at, std::min<size_t>(end - at, kLongest - partial_.size())));
      Token(partial_);
      partial_.clear();
    }
    at = end;
  }
}

void GridReader::Token(std::string_view token) {
  if (in_values_) {
    Value(token);
  } else if (grid_.fault.empty()) {
    HeaderToken(token);
  }
}

void GridReader::HeaderToken(std::string_view token) {
  if (!key_.empty()) {
    const size_t key = KeyOf(key_);
    key_.clear();
    if (key == kColumnsKey || key == kRowsKey) {
      int64_t count = 0;
      const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), count);
      if (error != std::errc() || end != token.data() + token.size() || count < 1 ||
          count > (int64_t{1} << 24)) {
        grid_.fault = std::string(kKeys[key]) + " is not a count of points from 1 to 16777216";
        return;
      }
      (key == kColumnsKey ? grid_.columns : grid_.rows) = count;
    } else if (key == kNodataKey) {
      grid_.nodata_text = std::string(token.substr(0, GridSummary::kShownBytes));
      grid_.has_nodata = ReadNumber(token, &grid_.nodata) == NumberKind::kNumber;
    }
    return;
  }
  const size_t key = KeyOf(token);
  if (key == SIZE_MAX) {
    in_values_ = StartValues();
    if (in_values_) {
      Value(token);
    }
    return;
  }
  key_ = LowerCase(token);
}

bool GridReader::StartValues() {
  if (grid_.columns == 0 || grid_.rows == 0) {
    grid_.fault = "its header names no ncols and nrows";
    return false;
  }
  if (grid_.columns < 2 || grid_.rows < 2) {
    grid_.fault = "a grid of fewer than 2 points a side has no edges to tile by";
    return false;
  }
  GridLayout& layout = grid_.layout;
  layout = layout_for_(grid_.columns, grid_.rows);
  layout.size_x = std::max(1.0, layout.size_x);
  layout.size_y = std::max(1.0, layout.size_y);
  for (int edge = 0; edge < 4; ++edge) {
    const bool across = edge == kNorthEdge || edge == kSouthEdge;
    grid_.edges[static_cast<size_t>(edge)].assign(
        static_cast<size_t>(across ? grid_.columns : grid_.rows), kNoHeight);
  }
  if (layout.kept) {
    // The blocks from the one the west (north) side of the domain lies in to the one its east
    // (south) side does; their rows are made as the values reach them.
    domain_ = DomainOf(layout, grid_.columns, grid_.rows);
    const std::array<double, 4>& d = domain_;
    // Block 0 the one the domain starts in, the blocks' sides where the layout lays them.
    layout.west -= std::ceil((layout.west - d[0]) / layout.size_x - kSliver) * layout.size_x;
    layout.north -= std::ceil((layout.north - d[1]) / layout.size_y - kSliver) * layout.size_y;
    const auto count = [&](double start, double end, double size) {
      return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((end - start) / size - kSliver)));
    };
    grid_.block_columns = count(layout.west, d[2], layout.size_x);
    grid_.block_rows = count(layout.north, d[3], layout.size_y);
  }
  return true;
}

void GridReader::Value(std::string_view token) {
  if (row_ >= grid_.rows) {
    ++grid_.extra_values;
    return;
  }
  double value = 0;
  const NumberKind kind = ReadNumber(token, &value);
  const GridPlace place{row_, column_, line_};
  bool height = kind == NumberKind::kNumber;
  if (!height) {
    if (grid_.bad.size() < GridSummary::kMostBad) {
      grid_.bad.push_back(
          {std::string(token.substr(0, GridSummary::kShownBytes)), static_cast<int>(kind), place});
    }
    ++grid_.bad_count;
  } else if (grid_.has_nodata && value == grid_.nodata) {
    height = false;
    if (grid_.nodata_count++ == 0) {
      grid_.first_nodata = place;
    }
    grid_.last_nodata = place;
  }
  ++grid_.values;
  Keep(row_, column_, value, height);
  if (++column_ == grid_.columns) {
    column_ = 0;
    ++row_;
  }
}

// Along one axis: the blocks (of size points from start) that point's square, cut to low..high,
// lies in, and the length of it in each; the squares of the first and last points (last) reach
// to low and high.
GridReader::Share GridReader::ShareOf(int64_t point, int64_t last, double start, double size,
                                      int64_t blocks, double low, double high) {
  Share share;
  const auto at = static_cast<double>(point);
  const double from = point == 0 ? low : std::max(at - 0.5, low);
  const double to = point == last ? high : std::min(at + 0.5, high);
  if (to <= from) {
    return share;
  }
  const auto first = std::clamp<int64_t>(
      static_cast<int64_t>(std::floor((from - start) / size + kSliver)), 0, blocks - 1);
  const double boundary = start + static_cast<double>(first + 1) * size;
  share.block[0] = first;
  share.part[0] = std::min(to, boundary) - from;
  if (to - boundary > kSliver && first + 1 < blocks) {
    share.block[1] = first + 1;
    share.part[1] = to - boundary;
  }
  return share;
}

void GridReader::Keep(int64_t row, int64_t column, double value, bool height) {
  if (height) {
    if (!grid_.any_height) {
      grid_.lowest = grid_.highest = value;
      grid_.any_height = true;
    }
    grid_.lowest = std::min(grid_.lowest, value);
    grid_.highest = std::max(grid_.highest, value);
  }
  const float kept = height ? static_cast<float>(value) : kNoHeight;
  if (row == 0) {
    grid_.edges[kNorthEdge][static_cast<size_t>(column)] = kept;
  }
  if (row == grid_.rows - 1) {
    grid_.edges[kSouthEdge][static_cast<size_t>(column)] = kept;
  }
  if (column == 0) {
    grid_.edges[kWestEdge][static_cast<size_t>(row)] = kept;
  }
  if (column == grid_.columns - 1) {
    grid_.edges[kEastEdge][static_cast<size_t>(row)] = kept;
  }
  const GridLayout& layout = grid_.layout;
  if (!layout.kept) {
    return;
  }
  if (column == 0) {
    row_share_ = ShareOf(row, grid_.rows - 1, layout.north, layout.size_y, grid_.block_rows,
                         domain_[1], domain_[3]);
    // The rows of blocks this row reaches, made when it first does.
    const int64_t reached = std::max(row_share_.block[0], row_share_.block[1]) + 1;
    const auto cells = static_cast<size_t>(reached * grid_.block_columns);
    if (cells > sums_.size()) {
      sums_.resize(cells, 0);
      areas_.resize(cells, 0);
      holes_.resize(cells, 0);
    }
  }
  const Share across = ShareOf(column, grid_.columns - 1, layout.west, layout.size_x,
                               grid_.block_columns, domain_[0], domain_[2]);
  for (int i = 0; i < 2 && row_share_.block[i] >= 0; ++i) {
    for (int j = 0; j < 2 && across.block[j] >= 0; ++j) {
      const auto at =
          static_cast<size_t>(row_share_.block[i] * grid_.block_columns + across.block[j]);
      const double area = row_share_.part[i] * across.part[j];
      if (height) {
        sums_[at] += area * value;
        areas_[at] += area;
      } else {
        holes_[at] += area;
      }
    }
  }
}

void GridReader::AddUp() {
  const int64_t columns = grid_.block_columns;
  grid_.made_rows = static_cast<int64_t>(sums_.size()) / std::max<int64_t>(1, columns);
  const auto table = [&](const std::vector<double>& blocks, auto* sums) {
    const auto width = static_cast<size_t>(columns + 1);
    sums->assign(width * static_cast<size_t>(grid_.made_rows + 1), 0);
    std::vector<double> above(width, 0);  // the row before, added up in full
    for (size_t row = 0; row < static_cast<size_t>(grid_.made_rows); ++row) {
      double across = 0;
      for (size_t column = 0; column < static_cast<size_t>(columns); ++column) {
        across += blocks[row * static_cast<size_t>(columns) + column];
        above[column + 1] += across;
        (*sums)[(row + 1) * width + column + 1] =
            static_cast<typename std::decay_t<decltype(*sums)>::value_type>(above[column + 1]);
      }
    }
  };
  table(sums_, &grid_.sums);
  table(areas_, &grid_.areas);
  table(holes_, &grid_.holes);
  sums_ = {};
  areas_ = {};
  holes_ = {};
}

GridSummary GridReader::Finish() {
  if (!partial_.empty()) {
    Token(partial_);
    partial_.clear();
  }
  if (!in_values_ && grid_.fault.empty()) {
    in_values_ = StartValues();
  }
  if (!in_values_) {
    if (grid_.fault.empty()) {
      grid_.fault = "it holds no values";
    }
    return std::move(grid_);
  }
  const uint64_t expected = static_cast<uint64_t>(grid_.columns * grid_.rows);
  if (grid_.values < expected) {
    grid_.fault = "it ends after " + std::to_string(grid_.values) + " of its " +
                  std::to_string(grid_.columns) + "x" + std::to_string(grid_.rows) +
                  " values (row " + std::to_string(row_) + ", column " + std::to_string(column_) +
                  " is missing)";
    if (grid_.layout.kept) {
      // The blocks the missing values start in are holes; those of the rows never reached are
      // never made, and a block not made is a hole too.
      const Share from = ShareOf(row_, grid_.rows - 1, grid_.layout.north, grid_.layout.size_y,
                                 grid_.block_rows, domain_[1], domain_[3]);
      const auto first =
          static_cast<size_t>(std::max<int64_t>(0, from.block[0]) * grid_.block_columns);
      for (size_t at = first; at < holes_.size(); ++at) {
        holes_[at] += 1;
      }
    }
  } else if (grid_.extra_values > 0) {
    grid_.fault = "it holds " + std::to_string(grid_.extra_values) +
                  " values more than its ncols x nrows (" + std::to_string(grid_.columns) + "x" +
                  std::to_string(grid_.rows) + ")";
  }
  if (grid_.layout.kept) {
    AddUp();
  }
  return std::move(grid_);
}

}  // namespace terrainmap::surface
