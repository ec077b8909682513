// Reading an ASCII grid as a stream: tokens cut anywhere by the chunks, the header's keys, then
// the values row by row into the edges and the blocks.
#include "terrainmap/terrain/grid_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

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

}  // namespace

GridReader::GridReader(BlockFor block_for, const void* context)
    : block_for_(block_for), context_(context) {}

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
  grid_.block = std::max<int64_t>(1, block_for_(grid_.columns, grid_.rows, context_));
  grid_.block_columns = (grid_.columns + grid_.block - 1) / grid_.block;
  grid_.block_rows = (grid_.rows + grid_.block - 1) / grid_.block;
  for (int edge = 0; edge < 4; ++edge) {
    const bool across = edge == kNorthEdge || edge == kSouthEdge;
    grid_.edges[static_cast<size_t>(edge)].assign(
        static_cast<size_t>(across ? grid_.columns : grid_.rows), kNoHeight);
  }
  grid_.blocks.reserve(static_cast<size_t>(grid_.block_columns * grid_.block_rows));
  sums_.assign(static_cast<size_t>(grid_.block_columns), 0);
  counts_.assign(static_cast<size_t>(grid_.block_columns), 0);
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
    if (row_ % grid_.block == 0 || row_ == grid_.rows) {
      FlushBlockRow();
    }
  }
}

void GridReader::Keep(int64_t row, int64_t column, double value, bool height) {
  if (height) {
    if (!grid_.any_height) {
      grid_.lowest = grid_.highest = value;
      grid_.any_height = true;
    }
    grid_.lowest = std::min(grid_.lowest, value);
    grid_.highest = std::max(grid_.highest, value);
    const auto block = static_cast<size_t>(column / grid_.block);
    sums_[block] += value;
    ++counts_[block];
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
}

void GridReader::FlushBlockRow() {
  for (size_t i = 0; i < sums_.size(); ++i) {
    grid_.blocks.push_back(counts_[i] == 0 ? kNoHeight : static_cast<float>(sums_[i] / counts_[i]));
    sums_[i] = 0;
    counts_[i] = 0;
  }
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
    if (column_ != 0 || row_ % grid_.block != 0) {
      FlushBlockRow();  // the block row cut short, what of it was read
    }
    while (grid_.blocks.size() < static_cast<size_t>(grid_.block_columns * grid_.block_rows)) {
      grid_.blocks.push_back(kNoHeight);
    }
  } else if (grid_.extra_values > 0) {
    grid_.fault = "it holds " + std::to_string(grid_.extra_values) +
                  " values more than its ncols x nrows (" + std::to_string(grid_.columns) + "x" +
                  std::to_string(grid_.rows) + ")";
  }
  return std::move(grid_);
}

}  // namespace terrainmap::surface
