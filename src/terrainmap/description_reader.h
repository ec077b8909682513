// Reads a terrain description as a stream and checks every rule of its format, keeping only
// what the checks need: counts, the numbering seen, the section being read and a cover state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terrainmap/cover.h"
#include "terrainmap/findings.h"

namespace terrainmap {

// The sections of a description as the reader hands them on, each once it has been read whole
// and found sound; the views are valid during the call only.
struct HeaderInfo {
  uint64_t line;
  std::string_view terrain_type;  // BAJA or NATIONAL
  int64_t width, breadth;         // TotalTargetWidth, TotalTargetBreadth, in cells
  int64_t elevation_files, texture_maps, texture_placements;  // as declared
  std::string_view elevation_path, texture_map_path;
};
struct FileSetInfo {
  uint64_t line;
  int64_t number;  // the k of FileSet_k
  std::string_view name;
};
struct MapInfo {
  uint64_t line;
  int64_t number;
  std::string_view name;
  int64_t coverage;  // CoverageInGrids: the cells one placement covers along each side
};
struct PlacementInfo {
  uint64_t line;
  int64_t number, map, x, y;
};
// ForceEdges letters as bits.
inline constexpr unsigned kNorth = 1, kSouth = 2, kEast = 4, kWest = 8;
inline constexpr unsigned kAllEdges = kNorth | kSouth | kEast | kWest;
struct TileInfo {
  uint64_t line;
  int64_t number, x, y, width, breadth;
  std::string_view name;
  std::string_view multiplier;  // VerticalMultiplier as written
  double multiplier_value;
  unsigned force_edges;  // 0 when the section has no ForceEdges
};

// Receives the sections of a description as they are read. A description with findings may
// have handed on only some of its sections.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void Header(const HeaderInfo&) {}
  virtual void FileSet(const FileSetInfo&) {}
  virtual void Map(const MapInfo&) {}
  virtual void Placement(const PlacementInfo&) {}
  virtual void Tile(const TileInfo&) {}
};

struct ReaderOptions {
  // Every line must end in CR LF, as terraindesc writes them; otherwise LF alone will do.
  bool strict_line_ends = false;
  size_t max_findings = Findings::kLimit;
  // [ElevationFile_n] and [TexturePlacement_n] sections written exactly as terraindesc writes
  // them are read whole, many times faster than line by line. The findings and what is handed
  // on are the same either way; tests read without it to show that.
  bool fast_sections = true;
};

class DescriptionReader {
 public:
  // A line longer than this (16 MiB) is reported and not read: no name on Windows comes near it.
  static constexpr size_t kMaxLine = size_t{1} << 24;

  explicit DescriptionReader(Listener* listener = nullptr, ReaderOptions options = {});
  ~DescriptionReader();
  DescriptionReader(const DescriptionReader&) = delete;
  DescriptionReader& operator=(const DescriptionReader&) = delete;

  // Reads the next bytes of the description, in chunks of any size.
  void Feed(std::string_view bytes);
  // Ends the description: checks what only the whole can show (the counts, every MapId, the
  // cover). Returns the findings; none when the description is whole.
  const Findings& Finish();

  const Findings& findings() const { return findings_; }

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  Findings findings_;
};

// Reads a whole description in memory: the findings, as one "LINE: what" line each (see
// Findings::Report), or "" when it is whole.
std::string CheckDescription(std::string_view text, Listener* listener = nullptr,
                             ReaderOptions options = {});

}  // namespace terrainmap
