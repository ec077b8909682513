// The picture of a description: what its drawing shows, collected while the description is read
// (picture.cpp), and drawn once it is found whole as a scene (scene.h) that the SVG and PNG
// writers draw.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/sections.h"

namespace terrainmap {

// A number's text (ASCII, as the reader found it) as the picture shows it: as written
// when it has at most kShownNumber characters, otherwise its first and last characters about
// "…", kShownNumber characters in all, so that a shortened number shows as one.
inline constexpr size_t kShownNumber = 16;
std::string ShownNumber(std::string_view text);

// What a Picture collected from a description, as its drawing reads it. Every text in it is
// shown text (UTF-8) of bounded length, whatever the length of the names and numbers read.
struct PictureData {
  // An elevation file's tiles; the files in the order first named, those beyond the kept ones
  // together as the last.
  struct File {
    std::string drawn;  // its name as the drawing shows it, or "other files"
    bool kept = true;   // false for the other files
    uint64_t tiles = 0;
    uint64_t shaded = 0;  // those drawn by their multiplier
    uint64_t centre = 0;  // the centre tile, drawn on its own
    int colour = -1;      // in the palette, for the rest of its tiles; -1 for none yet,
                          // Picture::kColours for the hatch of the other files
  };
  struct Tile {
    uint64_t line;
    int64_t number;
    int64_t x, y, width, breadth;
    uint32_t file;
    double multiplier;
    std::string multiplier_text;  // shown
    unsigned force_edges;
    bool shaded;
  };
  struct Placement {
    uint64_t line;
    int64_t number, map, x, y;
    size_t map_index;  // in maps; maps.size() for a map not kept
  };
  // A texture map and its placements, the kept ones in the order of their sections; the maps
  // not kept are summed up in other_maps.
  struct Map {
    int64_t number = 0;
    std::string drawn;     // its name as the drawing shows it
    int64_t coverage = 1;  // the cells one placement covers along each side
    uint64_t placements = 0;
    uint64_t kept = 0;                                     // of those, the ones in placements
    int64_t low_x = 0, low_y = 0, high_x = 0, high_y = 0;  // the placements' extent, in cells
  };
  // The tiles of one side or one corner of a ring of terraindesc's layout (128-cell tiles along
  // the edge, or one tile in), drawn as a band when the grid's squares are too large to show
  // them: only when they are all of one file and cover the whole side, as terraindesc lays them.
  struct Band {
    uint32_t file = 0;
    uint64_t tiles = 0;
    int64_t length = 0;  // the tiles' lengths along the side, added up
    unsigned force_edges = 0;
    bool mixed = false;  // of more than one file
  };
  // A square of the grid: the area its tiles cover there, that of the shaded ones with their
  // multipliers' area-weighted sum, and the two files that cover most of the rest (the heavy
  // hitters of a weighted count), enough to tell a file that covers more than a third of it.
  struct Square {
    double area = 0, shaded = 0, sum = 0;
    std::array<uint32_t, 2> files{};
    std::array<double, 2> weights{};
  };

  std::string terrain_type;  // shown
  int64_t width = 0, breadth = 0;
  std::vector<File> files;
  std::vector<Map> maps;
  Map other_maps;  // the maps beyond those kept, together, with the largest coverage among them
  uint64_t more_maps = 0;
  // The tiles, while the drawing can hold them one by one.
  bool one_by_one = true;
  std::vector<Tile> tiles;
  // The placements the drawing may draw one by one: those of maps that have few, and those of
  // maps large enough to draw each while the drawing can hold them.
  std::vector<Placement> placements;
  int64_t least_side = INT64_MAX;  // the smallest tile side, in cells
  int64_t most_side = 0;           // the largest
  // The fine grid: squares of cell = 2^shift cells a side, columns by rows, row by row from the
  // south.
  int shift = 0;
  int64_t cell = 1, columns = 0, rows = 0;
  std::vector<Square> grid;
  Band bands[2][8];  // ring 0 (outer) and 1; S, N, W, E, SW, SE, NW, NE
  // The shaded multipliers' range, with its ends shown as written: empty until the first.
  double low = HUGE_VAL, high = -HUGE_VAL;
  std::string low_text, high_text;
  bool any_edges = false;  // some tile has ForceEdges
  std::optional<Tile> centre;
};

// Collects what the picture shows, in memory that stops growing with the number of tiles and
// does not grow with the length of names and numbers: each tile and placement while the drawing
// can hold them one by one, and always the tiles averaged onto a grid of squares (no finer than
// the drawing shows) and the rings of terraindesc's layout as bands.
class Picture : public Listener {
 public:
  // Names are cut to this many characters in the drawing.
  static constexpr size_t kShownName = 60;
  // The drawing's longer side, in pixels.
  static constexpr double kLongerSide = 800;
  // Tiles are drawn one by one while each takes at least this many pixels a side ...
  static constexpr double kLeastTilePixels = 3.5;
  // ... and their layers and the placements drawn one by one stay within the size budget
  // (budget.h); otherwise they are averaged onto a grid of at most kGrid squares a side, each no
  // smaller than the largest tile. They are collected on a grid of at most kFineGrid squares a
  // side, a power of two cells each, which the drawing joins into its own.
  static constexpr int64_t kGrid = 200;
  static constexpr int64_t kFineGrid = 400;
  // Files with a colour of their own; the rest share one, as "other files".
  static constexpr size_t kColours = 20;
  // A map's placements are drawn one by one when it has no more than this, or when they take
  // at least kSeparatePixels a side; otherwise as one outline around them all.
  static constexpr size_t kFewPlacements = 64;
  static constexpr double kSeparatePixels = 32;

  // The drawing's pixels to a cell, for a terrain whose longer side is longer cells.
  static double Scale(int64_t longer) {
    return kLongerSide / static_cast<double>(std::max<int64_t>(longer, 1));
  }
  // Whether a map's placements may be drawn one by one at scale pixels a cell (see
  // kFewPlacements).
  static bool EachDrawable(const PictureData::Map& map, double scale) {
    return map.placements <= kFewPlacements ||
           static_cast<double>(map.coverage) * scale >= kSeparatePixels;
  }
  // Texture maps kept by name; the rest are counted, and their placements outlined together.
  static constexpr size_t kKeptMaps = 64;
  // The grid's file for the centre tile, which is drawn on its own.
  static constexpr uint32_t kCentreFile = UINT32_MAX;

  // names shows the description's names in the drawing; it must outlive the Picture.
  explicit Picture(const Names& names) : names_(names) {}

  // The sections of a whole description (see Listener): the header sizes the drawing and its
  // grid; each texture map, placement and tile is kept to be drawn by itself while the drawing
  // can, and always added to what is drawn when it cannot (the grid, the bands, each map's
  // extent).
  void Header(const HeaderInfo& header) override;
  void Map(const MapInfo& map) override;
  void Placement(const PlacementInfo& placement) override;
  void Tile(const TileInfo& tile) override;

  // What was collected, for the drawing to read.
  const PictureData& Data() const { return data_; }

  // The SVG document, UTF-8, of what was collected from a whole description read from source
  // (its name, as text in UTF-8, for the caption): the scene (scene.h) as svg/svg_writer.h
  // writes it.
  std::string Svg(std::string_view source) const;

 private:
  // What tells a file's name from another's, in bounded memory: its first kKeyHead bytes, its
  // length and, for a longer name, a 64-bit hash of the whole.
  struct FileKey {
    std::string head;
    size_t length = 0;
    uint64_t hash = 0;
  };

  // The file of a tile's name, kept or among the other files.
  uint32_t FileOf(std::string_view name);
  // Adds what drawing one more tile or placement takes; past the budget, stops keeping them.
  // Stops keeping the tiles, and the placements of maps with many, and drops those kept.
  void Spend(size_t bytes);
  void StopOneByOne();
  // The map a placement places: its index in maps, or maps.size() for the other maps; the map
  // at such an index.
  size_t MapIndexOf(int64_t number);
  PictureData::Map& MapAt(size_t index);
  // Adds a placement to its map's count and extent.
  void AddToMap(PictureData::Map& map, const PlacementInfo& placement);
  // Whether a tile is the interior's tile on the centre block, which keeps its multiplier.
  bool IsCentre(const TileInfo& tile) const;
  // Adds a tile to its file's counts, with the file's colour when it has none yet, and a
  // shaded tile's multiplier to the range.
  void AddToFile(const TileInfo& tile, PictureData::File& file, bool centre, bool shaded);
  // Adds what drawing a tile takes, and keeps it while the drawing can hold the tiles one by
  // one, and the centre tile always.
  void KeepTile(const TileInfo& tile, uint32_t file, bool centre, bool shaded);
  // Adds a tile's areas to the squares of the grid it overlaps, as the file given or as shaded;
  // adds weight of file to a square's two heaviest files.
  void AddToGrid(const TileInfo& tile, uint32_t file, bool shaded);
  static void AddWeight(PictureData::Square& square, uint32_t file, double weight);
  // Adds a tile of file to the band of its ring's side or corner, when it is a ring tile.
  void AddToBands(const TileInfo& tile, uint32_t file);

  const Names& names_;
  PictureData data_;
  std::vector<FileKey> keys_;  // of the files kept
  uint32_t last_file_ = 0;
  int colours_used_ = 0;
  size_t last_map_ = 0;  // the map the last placement placed
  double scale_ = 0;     // the drawing's pixels to a cell
  size_t bytes_ = 0;     // what drawing each tile and placement takes, at most
  double covered_ = 0;   // the tiles' areas added up, to stop at more than the terrain's
  int64_t centre_ = -1;  // BaseX and BaseY of the centre tile; -1 when there is none
};

}  // namespace terrainmap
