// Reading the header of an ASCII grid, and what exporters write that the reading program may not
// read: a value that is no number (nan), cells that are not square (dx, dy), a file cut short.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "terrainmap/files/preflight.h"
#include "terrainmap/names/names.h"

namespace terrainmap {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A number of the grid's header: an optional sign, digits, an optional point and digits, an
// optional exponent; finite.
bool ReadNumber(std::string_view text, double* value) {
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

// Whether a word is a value that is no number as C writes it: nan, inf, infinity, with a sign
// or not, in any case (GDAL writes a no-data value of NaN as nan).
bool IsNotANumber(std::string_view word) {
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
    word.remove_prefix(1);
  }
  const std::string lower = Lower(word);
  return lower == "nan" || lower == "inf" || lower == "infinity";
}

// What a finding about a value that is no number says of how to write one instead.
constexpr std::string_view kNoDataAsANumber =
    "which the reading program may not read as a number: write a number for the cells without "
    "data (GDAL: gdal_translate -a_nodata -9999)";

// The keys of a grid's header in the order a grid writes them; x and y each of two kinds.
constexpr std::array<std::string_view, 6> kGridKeys = {"ncols", "nrows",    "xll",
                                                       "yll",   "cellsize", "nodata_value"};
constexpr size_t kX = 2, kY = 3, kCellSize = 4, kNoData = 5;

// The place of key (in small letters) among kGridKeys (xllcorner and xllcenter both at xll's),
// or their number.
size_t GridKeyIndex(const std::string& key) {
  for (size_t i = 0; i < kGridKeys.size(); ++i) {
    const bool corner_or_centre = (i == kX || i == kY) && key.size() == 9 &&
                                  key.starts_with(kGridKeys[i]) &&
                                  (key.ends_with("corner") || key.ends_with("center"));
    if (key == kGridKeys[i] || corner_or_centre) {
      return i;
    }
  }
  return kGridKeys.size();
}

// Reads the value of the header's key at index, key as written; what is wrong with it, or "".
std::string ReadGridValue(size_t index, std::string_view key, std::string_view value,
                          GridHeader* header) {
  const std::string named = ShowAscii(key, 16);
  const std::string quoted = QuoteAscii(value, 16);
  double number = 0;
  if (index == kNoData && IsNotANumber(value)) {
    return named + " is " + quoted + ", " + std::string(kNoDataAsANumber);
  }
  if (!ReadNumber(value, &number)) {
    return "not an ASCII grid: " + named + " is not a number: " + quoted;
  }
  if (index == 0 || index == 1) {
    if (number < 1 || number != std::floor(number) || number > 1e9) {
      return "not an ASCII grid: " + named + " is not a whole number above 0: " + quoted;
    }
    (index == 0 ? header->columns : header->rows) = static_cast<int64_t>(number);
  }
  if (index == kCellSize && number <= 0) {
    return "not an ASCII grid: " + named + " is not above 0: " + quoted;
  }
  return "";
}

// Blanks at either end taken off, and a carriage return at its end.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// What a start that is no grid's at all is, when it tells: another kind of file, a byte-order
// mark, lines that end in CR alone; "" otherwise.
std::string NoGrid(std::string_view start) {
  if (const std::string_view kind = OtherKind(start); !kind.empty()) {
    return std::string(kind) +
           ", not an ASCII grid (GDAL writes one: gdal_translate -of AAIGrid IN OUT.asc)";
  }
  if (start.starts_with("\xEF\xBB\xBF")) {
    return "not an ASCII grid: it starts with a UTF-8 byte-order mark";
  }
  const size_t cr = start.find('\r');
  if (cr != std::string_view::npos && cr < std::min(start.find('\n'), start.size() - 1) &&
      start[cr + 1] != '\n') {
    return "not an ASCII grid: its lines end in a carriage return alone";
  }
  return "";
}

// What is wrong with the header's keys once it has ended, or "".
std::string KeysFault(const std::array<bool, kGridKeys.size()>& seen,
                      const std::string (&kinds)[2]) {
  for (size_t i = 0; i < kNoData; ++i) {
    if (!seen[i]) {
      return i == 0 ? "not an ASCII grid: no ncols"
                    : "not an ASCII grid: its header has no " +
                          std::string(i == kX   ? "xllcorner or xllcenter"
                                      : i == kY ? "yllcorner or yllcenter"
                                                : kGridKeys[i]);
    }
  }
  if (kinds[0] != kinds[1]) {
    return "not an ASCII grid: xll" + kinds[0] + " with yll" + kinds[1];
  }
  return "";
}

}  // namespace

std::string ReadGrid(std::string_view start, uint64_t size, GridHeader* header) {
  if (start.empty()) {
    return "the file is empty";
  }
  if (const std::string fault = NoGrid(start); !fault.empty()) {
    return fault;
  }
  const bool whole = size <= start.size();
  const char* const file = start.data();
  std::array<bool, kGridKeys.size()> seen{};
  std::string kinds[2];    // of x and of y: "corner" or "center"
  std::string_view first;  // the first value
  for (;;) {
    while (!start.empty() && (IsBlank(start[0]) || start[0] == '\r' || start[0] == '\n')) {
      start.remove_prefix(1);
    }
    if (start.empty()) {
      return "an ASCII grid with no values";
    }
    // A line of the header, or the start of the first row of values, which may go on well
    // past the bytes read.
    const size_t end = std::min(start.find('\n'), start.size());
    const std::string_view line = Trimmed(start.substr(0, end));
    const size_t blank = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view word = line.substr(0, blank);
    const std::string key = Lower(word);
    if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '.' ||
        key[0] == '+' || IsNotANumber(word)) {
      first = word;
      break;  // the first value of the grid
    }
    if (end == start.size() && !whole) {
      return "a line of the header is not whole within its first 4 KiB";
    }
    start.remove_prefix(std::min(end + 1, start.size()));
    if (key == "dx" || key == "dy") {
      return "its cells are not square (dx and dy, not cellsize), which the reading program may "
             "not read: write square cells (GDAL: gdal_translate -of AAIGrid -co "
             "FORCE_CELLSIZE=YES)";
    }
    const size_t index = GridKeyIndex(key);
    if (index == kGridKeys.size()) {
      return "not an ASCII grid: an unknown key in its header: " + QuoteAscii(word, 16);
    }
    if (seen[index]) {
      return "not an ASCII grid: " + ShowAscii(word, 16) + " given twice";
    }
    seen[index] = true;
    if (index == kX || index == kY) {
      kinds[index - kX] = key.substr(3);
    }
    const std::string fault = ReadGridValue(index, word, Trimmed(line.substr(blank)), header);
    if (!fault.empty()) {
      return fault;
    }
  }
  if (const std::string fault = KeysFault(seen, kinds); !fault.empty()) {
    return fault;
  }
  if (IsNotANumber(first)) {
    return "its first value is " + QuoteAscii(first, 16) + ", " + std::string(kNoDataAsANumber);
  }
  // Each value takes a digit, and a blank or a line end after it but for the last, at least.
  const uint64_t values =
      static_cast<uint64_t>(header->columns) * static_cast<uint64_t>(header->rows);
  const uint64_t least = static_cast<uint64_t>(start.data() - file) + 2 * values - 1;
  if (size < least) {
    return "the file is " + std::to_string(size) + " bytes, too short for its " +
           std::to_string(header->columns) + "x" + std::to_string(header->rows) +
           " values, which take 2 bytes each at least: it is cut short";
  }
  return "";
}

}  // namespace terrainmap
