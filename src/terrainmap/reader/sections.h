// The sections of a description as the reader hands them on, each once it has been read whole
// and found sound, and the Listener that receives them.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "format/facts.h"

namespace terrainmap {

using terrain::kAllEdges;
using terrain::kEast;
using terrain::kNorth;
using terrain::kSouth;
using terrain::kWest;

// The views in these records are valid during the call that hands them on only.
struct HeaderInfo {
  uint64_t line;
  std::string_view terrain_type;  // BAJA or NATIONAL
  int64_t width, breadth;         // TotalTargetWidth, TotalTargetBreadth, in cells
  int64_t elevation_files, texture_maps, texture_placements;  // as declared
  std::string_view elevation_path, texture_map_path;
  int64_t texture_format;  // TextureFormat: bits per pixel of the texture maps
  double resolution = 0;   // GridResolutionInFeet: the feet of a cell's side
};
struct PaletteInfo {
  uint64_t line;
  int64_t colours;  // NumberOfColors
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
  int64_t coverage;         // CoverageInGrids: the cells one placement covers along each side
  int64_t pixels_per_grid;  // PixelsPerGrid: the image's pixels per cell along each side
};
struct PlacementInfo {
  uint64_t line;
  int64_t number, map, x, y;
  uint64_t map_line;           // where MapId stands
  std::string_view transform;  // Transform: NONE, or another word
};
struct TileInfo {
  uint64_t line;
  int64_t number, x, y, width, breadth;
  std::string_view name;
  std::string_view multiplier;  // VerticalMultiplier as written
  double multiplier_value;
  unsigned force_edges;  // a set of kNorth, kSouth, kEast and kWest; 0 without ForceEdges
  double base = 0;       // Base
};

// Receives the sections of a description as they are read, in the order of the description. A
// description with findings may have handed on only some of its sections.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void Header(const HeaderInfo&) {}
  virtual void Palette(const PaletteInfo&) {}
  virtual void FileSet(const FileSetInfo&) {}
  virtual void Map(const MapInfo&) {}
  virtual void Placement(const PlacementInfo&) {}
  virtual void Tile(const TileInfo&) {}
  // The description has ended: nothing more comes.
  virtual void End() {}
};

// Hands each section on to every listener given, in order.
class FanOut : public Listener {
 public:
  explicit FanOut(std::vector<Listener*> listeners) : listeners_(std::move(listeners)) {}

  void Header(const HeaderInfo& s) override {
    Each([&](Listener& l) { l.Header(s); });
  }
  void Palette(const PaletteInfo& s) override {
    Each([&](Listener& l) { l.Palette(s); });
  }
  void FileSet(const FileSetInfo& s) override {
    Each([&](Listener& l) { l.FileSet(s); });
  }
  void Map(const MapInfo& s) override {
    Each([&](Listener& l) { l.Map(s); });
  }
  void Placement(const PlacementInfo& s) override {
    Each([&](Listener& l) { l.Placement(s); });
  }
  void Tile(const TileInfo& s) override {
    Each([&](Listener& l) { l.Tile(s); });
  }
  void End() override {
    Each([](Listener& l) { l.End(); });
  }

 private:
  template <typename Call>
  void Each(const Call& call) {
    for (Listener* listener : listeners_) {
      call(*listener);
    }
  }
  std::vector<Listener*> listeners_;
};

}  // namespace terrainmap
