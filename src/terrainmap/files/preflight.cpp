// Reading the headers of Targa images and ASCII grids.
#include "terrainmap/files/preflight.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "terrainmap/names/names.h"

namespace terrainmap {
namespace {

constexpr size_t kTargaHeader = 18;

int Byte(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

int Word(std::string_view bytes, size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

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
// optional exponent.
bool ReadNumber(std::string_view text, double* value) {
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

}  // namespace

std::string ReadTarga(std::string_view start, TargaHeader* header) {
  if (start.size() < kTargaHeader) {
    return "not a Targa image: " + std::to_string(start.size()) + " bytes, less than a header";
  }
  const int map_type = Byte(start, 1);
  header->image_type = Byte(start, 2);
  const int entry_bits = Byte(start, 7);
  header->colours = Word(start, 5);
  header->width = Word(start, 12);
  header->height = Word(start, 14);
  header->bits = Byte(start, 16);
  constexpr std::array kTypes = {1, 2, 3, 9, 10, 11};
  if (map_type > 1 || std::find(kTypes.begin(), kTypes.end(), header->image_type) == kTypes.end() ||
      header->width == 0 || header->height == 0 || header->bits == 0 ||
      (map_type == 1 && entry_bits == 0)) {
    return "not a Targa image";
  }
  header->colour_mapped = map_type == 1 && (header->image_type == 1 || header->image_type == 9);
  header->compressed = header->image_type >= 9;
  if (map_type == 0) {
    header->colours = 0;
  }
  header->least_size = kTargaHeader + static_cast<uint64_t>(Byte(start, 0)) +
                       static_cast<uint64_t>(map_type == 1 ? Word(start, 5) : 0) *
                           static_cast<uint64_t>((entry_bits + 7) / 8) +
                       (header->compressed ? 0
                                           : static_cast<uint64_t>(header->width) *
                                                 static_cast<uint64_t>(header->height) *
                                                 static_cast<uint64_t>((header->bits + 7) / 8));
  return "";
}

std::string DescribeTarga(const TargaHeader& header) {
  std::string text = std::to_string(header.width) + "x" + std::to_string(header.height) + ", " +
                     std::to_string(header.bits) + "-bit, ";
  text += header.colour_mapped ? std::to_string(header.colours) + " colours" : "no colour map";
  return header.compressed ? text + ", compressed" : text;
}

namespace {

// The keys of a grid's header in the order a grid writes them; x and y each of two kinds.
constexpr std::array<std::string_view, 6> kGridKeys = {"ncols", "nrows",    "xll",
                                                       "yll",   "cellsize", "nodata_value"};
constexpr size_t kX = 2, kY = 3, kCellSize = 4, kNoData = 5;

// The place of key among kGridKeys (xllcorner and xllcenter both at xll's), or their number.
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

// Reads the value of the header's key at index; what is wrong with it, or "".
std::string ReadGridValue(size_t index, const std::string& key, std::string_view value,
                          GridHeader* header) {
  double number = 0;
  if (!ReadNumber(value, &number)) {
    return "not an ASCII grid: " + key + " is not a number";
  }
  if (index == 0 || index == 1) {
    if (number < 1 || number != std::floor(number) || number > 1e9) {
      return "not an ASCII grid: " + key + " is not a whole number above 0";
    }
    (index == 0 ? header->columns : header->rows) = static_cast<int64_t>(number);
  }
  if (index == kCellSize && number <= 0) {
    return "not an ASCII grid: cellsize is not above 0";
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

}  // namespace

std::string ReadGrid(std::string_view start, bool whole, GridHeader* header) {
  if (start.empty()) {
    return "the file is empty";
  }
  if (start.starts_with("\xEF\xBB\xBF")) {
    return "not an ASCII grid: it starts with a UTF-8 byte-order mark";
  }
  const size_t cr = start.find('\r');
  if (cr != std::string_view::npos && cr < std::min(start.find('\n'), start.size() - 1) &&
      start[cr + 1] != '\n') {
    return "not an ASCII grid: its lines end in a carriage return alone";
  }
  std::array<bool, kGridKeys.size()> seen{};
  std::string kinds[2];  // of x and of y: "corner" or "center"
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
    const std::string key = Lower(line.substr(0, blank));
    if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '.' ||
        key[0] == '+') {
      break;  // the first value of the grid
    }
    if (end == start.size() && !whole) {
      return "a line of the header is not whole within its first 4 KiB";
    }
    start.remove_prefix(std::min(end + 1, start.size()));
    const size_t index = GridKeyIndex(key);
    if (index == kGridKeys.size()) {
      return "not an ASCII grid: an unknown key in its header: " +
             QuoteAscii(line.substr(0, blank), 16);
    }
    if (seen[index]) {
      return "not an ASCII grid: " + key + " given twice";
    }
    seen[index] = true;
    if (index == kX || index == kY) {
      kinds[index - kX] = key.substr(3);
    }
    const std::string fault = ReadGridValue(index, key, Trimmed(line.substr(blank)), header);
    if (!fault.empty()) {
      return fault;
    }
  }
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

}  // namespace terrainmap
