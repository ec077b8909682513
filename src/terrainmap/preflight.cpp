// Reading the headers of Targa images and ASCII grids.
#include "terrainmap/preflight.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace terrainmap {
namespace {

// A Targa header is a fixed 18 bytes, read in full before any field.
constexpr size_t kTargaHeader = 18;

int Byte(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

int Word(std::string_view bytes, size_t at) {
  // Fields are little-endian 16-bit values.
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Each char passes through unsigned char because std::tolower requires a value an unsigned char
  // can hold.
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
  // std::from_chars takes no leading '+', so one is stripped. The whole text must then be
  // consumed, and infinities and NaN are rejected; an empty text fails in from_chars.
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
  // Byte 0 is the image ID length, 1 the colour map type, 2 the image type, 5 the map's entry
  // count, 7 the bits per map entry, 12 and 14 the width and height, and 16 the pixel depth.
  const int map_type = Byte(start, 1);
  header->image_type = Byte(start, 2);
  const int entry_bits = Byte(start, 7);
  header->colours = Word(start, 5);
  header->width = Word(start, 12);
  header->height = Word(start, 14);
  header->bits = Byte(start, 16);
  // These are colour-mapped, true-colour and grey images, uncompressed (1 to 3) or run-length
  // encoded (9 to 11).
  constexpr std::array kTypes = {1, 2, 3, 9, 10, 11};
  if (map_type > 1 || std::find(kTypes.begin(), kTypes.end(), header->image_type) == kTypes.end() ||
      header->width == 0 || header->height == 0 || header->bits == 0 ||
      (map_type == 1 && entry_bits == 0)) {
    return "not a Targa image";
  }
  // A map alone is not enough: only types 1 and 9 draw their pixels through it.
  header->colour_mapped = map_type == 1 && (header->image_type == 1 || header->image_type == 9);
  header->compressed = header->image_type >= 9;
  if (map_type == 0) {
    // The map's entry count is dropped when the map type says there is none.
    header->colours = 0;
  }
  // The least size is the header, the ID and the map, plus the pixels when uncompressed. For
  // 100x50 at 24 bits with no ID or map, that is 18 + 100 * 50 * 3 = 15018. Compressed pixel data
  // has no size known from the header.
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
  // For example, "100x50, 24-bit, no colour map, compressed".
  std::string text = std::to_string(header.width) + "x" + std::to_string(header.height) + ", " +
                     std::to_string(header.bits) + "-bit, ";
  text += header.colour_mapped ? std::to_string(header.colours) + " colours" : "no colour map";
  return header.compressed ? text + ", compressed" : text;
}

// whole tells whether start holds the entire file or only its beginning. Each line before the
// first value must be a known key with a number.
std::string ReadGrid(std::string_view start, bool whole, GridHeader* header) {
  // The keys in the order a grid writes them; x and y each one of two.
  constexpr std::array<std::string_view, 6> kKeys = {"ncols", "nrows",    "xll",
                                                     "yll",   "cellsize", "nodata_value"};
  std::array<bool, kKeys.size()> seen{};
  std::string x_kind, y_kind;
  while (true) {
    while (!start.empty() && (IsBlank(start[0]) || start[0] == '\r' || start[0] == '\n')) {
      start.remove_prefix(1);
    }
    if (start.empty()) {
      // Without whole, running out means the header reaches past the bytes given.
      return whole ? "an ASCII grid with no values" : "the header is longer than 4 KiB";
    }
    const size_t end = std::min(start.find('\n'), start.size());
    // A last line with no newline may be cut off when the text is partial.
    if (end == start.size() && !whole) {
      return "the header is longer than 4 KiB";
    }
    std::string_view line = start.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    size_t blank = 0;
    while (blank < line.size() && !IsBlank(line[blank])) {
      ++blank;
    }
    const std::string key = Lower(line.substr(0, blank));
    // key is never empty here, because leading blanks and newlines were skipped, so key[0] is a
    // character of the line.
    if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '.' ||
        key[0] == '+') {
      break;  // the first value of the grid
    }
    std::string_view value = line.substr(blank);
    while (!value.empty() && IsBlank(value.front())) {
      value.remove_prefix(1);
    }
    while (!value.empty() && IsBlank(value.back())) {
      value.remove_suffix(1);
    }
    size_t index = 0;
    // Keys 2 and 3 match bare "xll"/"yll" or their "corner" and "center" forms.
    while (index < kKeys.size() &&
           !(key == kKeys[index] ||
             ((index == 2 || index == 3) && (key == std::string(kKeys[index]) + "corner" ||
                                             key == std::string(kKeys[index]) + "center")))) {
      ++index;
    }
    if (index == kKeys.size()) {
      return "not an ASCII grid: an unknown key in its header, " + key.substr(0, 40);
    }
    if (seen[index]) {
      return "not an ASCII grid: " + key + " given twice";
    }
    seen[index] = true;
    // The suffix after "xll" or "yll", which is "corner", "center" or empty, is recorded so the
    // two can be compared.
    if (index == 2 || index == 3) {
      (index == 2 ? x_kind : y_kind) = key.substr(3);
    }
    double number = 0;
    if (!ReadNumber(value, &number)) {
      return "not an ASCII grid: " + key + " is not a number";
    }
    if (index <= 1) {
      // ncols and nrows must be whole numbers from 1 to 1e9.
      if (number < 1 || number != std::floor(number) || number > 1e9) {
        return "not an ASCII grid: " + key + " is not a whole number above 0";
      }
      (index == 0 ? header->columns : header->rows) = static_cast<int64_t>(number);
    }
    if (index == 4 && number <= 0) {
      return "not an ASCII grid: cellsize is not above 0";
    }
    // Advances past the newline, or to the end when the last line has none.
    start.remove_prefix(std::min(end + 1, start.size()));
  }
  // The bound leaves out nodata_value, so it alone may be missing.
  for (size_t i = 0; i + 1 < kKeys.size(); ++i) {
    if (!seen[i]) {
      return i == 0 ? "not an ASCII grid: no ncols"
                    : "not an ASCII grid: its header has no " +
                          std::string(i == 2   ? "xllcorner or xllcenter"
                                      : i == 3 ? "yllcorner or yllcenter"
                                               : kKeys[i]);
    }
  }
  // Mixed kinds are rejected: xllcorner with yllcenter reads "xllcorner with yllcenter".
  if (x_kind != y_kind) {
    return "not an ASCII grid: xll" + x_kind + " with yll" + y_kind;
  }
  return "";
}

}  // namespace terrainmap
