// What several descriptions came to, counted in the last lines of a console window: how many
// came out each way, and which are not whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap {

// How one description came out.
enum class Came : uint8_t {
  kWhole,     // whole (with --files, every file there; with --fix, what it wrote whole)
  kLacking,   // whole, but with --files or --terrain its files are not all as it expects
  kFindings,  // not whole, or not a description at all
  kFailed,    // not read, or what it was to give not written
};

// The words for each way a description came out, in Came's order: "whole", "with findings".
using CameWords = std::array<std::string_view, 4>;

class Tally {
 public:
  // Counts a description, named name (its file's name, as text), that came out so.
  void Add(std::string name, Came came);
  size_t size() const { return names_.size(); }

  // "terrainmap: 18 whole, 2 with findings: map 19 edited.txt, map 20.tga\n": each way that some
  // came out with its count in words, and after those that are not whole their names, as many as
  // keep the line within rows rows of a console (kTerminalColumns each), the rest counted ("and
  // 4 more"); each name kept whole on its row.
  std::string Text(const CameWords& words, size_t rows) const;

 private:
  // The text with the first shown names of those not whole, the rest counted.
  std::string TextWith(const CameWords& words, size_t shown) const;

  std::vector<std::string> names_;
  std::vector<Came> came_;
  std::array<uint64_t, 4> counts_{};
};

}  // namespace terrainmap
