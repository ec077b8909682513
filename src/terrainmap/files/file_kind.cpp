// A file told from its first bytes: a Targa image, an ASCII grid, another kind of picture.
#include "terrainmap/files/file_kind.h"

#include <array>
#include <cctype>

#include "terrainmap/files/preflight.h"

namespace terrainmap {
namespace {

// Whether text starts, past blanks and line ends, with a key of an ASCII grid's header followed
// by a blank: "ncols 129".
bool StartsAsGrid(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    return false;
  }
  const size_t end = text.find_first_of(" \t", start);
  if (end == std::string_view::npos) {
    return false;
  }
  std::string word(text.substr(start, end - start));
  for (char& c : word) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  constexpr std::array<std::string_view, 8> kKeys = {"ncols",     "nrows",       "xllcorner",
                                                     "xllcenter", "yllcorner",   "yllcenter",
                                                     "cellsize",  "nodata_value"};
  for (const std::string_view key : kKeys) {
    if (word == key) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view KindOfFile(std::string_view start) {
  if (const std::string_view other = OtherKind(start); !other.empty()) {
    return other;
  }
  TargaHeader targa;
  if (ReadTarga(start, &targa).empty()) {
    return "a Targa image";
  }
  return StartsAsGrid(start) ? "an ASCII grid" : "";
}

}  // namespace terrainmap
