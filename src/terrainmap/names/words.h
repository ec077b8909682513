// Words that terrainmap's findings, file list, summary and picture share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace terrainmap {

// A count of things in words: Counted(1, "tile") is "1 tile", Counted(28, "tile") "28 tiles";
// many is the plural where it is not one and an "s".
inline std::string Counted(uint64_t count, std::string_view one, std::string_view many = "") {
  std::string text = std::to_string(count) + " ";
  text += count != 1 && !many.empty() ? many : one;
  return count != 1 && many.empty() ? text + "s" : text;
}

}  // namespace terrainmap
