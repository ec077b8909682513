// The picture: what is collected while a description is read.
#include "terrainmap/picture.h"

#include <algorithm>

#include "format/facts.h"

namespace terrainmap {
namespace {

// Files kept by name; later ones are counted among "other files".
constexpr size_t kKeptFiles = 32;
// Texture maps kept for the caption and the placements' extents.
constexpr size_t kKeptMaps = 64;
// About what one tile, its ForceEdges and one placement take in the SVG, a tile's name aside.
constexpr size_t kTileBytes = 195, kEdgeBytes = 50, kPlacementBytes = 145;

}  // namespace

uint32_t Picture::FileOf(std::string_view name) {
  if (last_file_ < files_.size() && files_[last_file_].name == name) {
    return last_file_;
  }
  for (uint32_t i = 0; i < files_.size(); ++i) {
    if (files_[i].name == name) {
      return last_file_ = i;
    }
  }
  if (files_.size() < kKeptFiles) {
    files_.push_back({std::string(name), Xml(names_.Show(name, kShownName))});
    return last_file_ = static_cast<uint32_t>(files_.size() - 1);
  }
  if (files_.size() == kKeptFiles) {
    files_.push_back({"", "other files", 0, 0, 0, static_cast<int>(kColours)});
  }
  return static_cast<uint32_t>(kKeptFiles);
}

void Picture::Header(const HeaderInfo& header) {
  terrain_type_ = header.terrain_type;
  width_ = header.width;
  breadth_ = header.breadth;
  // The interior tile on the centre block keeps its multiplier: there when the terrain is a
  // square of whole blocks.
  if (width_ == breadth_ && width_ % terrain::kBlockCells == 0) {
    const int64_t blocks = width_ / terrain::kBlockCells;
    centre_ = terrain::CentreBlock(static_cast<int32_t>(blocks)) * int64_t{terrain::kBlockCells};
  }
  // Squares of a power of two cells, so that tiles laid at round positions, as terraindesc lays
  // them, fill whole squares.
  const int64_t longer = std::max(width_, breadth_);
  while ((int64_t{1} << shift_) * kFineGrid < longer) {
    ++shift_;
  }
  cell_ = int64_t{1} << shift_;
  columns_ = (width_ + cell_ - 1) / cell_;
  rows_ = (breadth_ + cell_ - 1) / cell_;
  grid_.assign(static_cast<size_t>(columns_ * rows_), Square{});
}

void Picture::Map(const MapInfo& map) {
  if (maps_.size() < kKeptMaps) {
    maps_.push_back({map.number, std::string(map.name), map.coverage});
  } else {
    ++more_maps_;
  }
}

void Picture::Placement(const PlacementInfo& placement) {
  ++placements_total_;
  auto map = maps_.begin() + static_cast<ptrdiff_t>(std::min(last_map_, maps_.size()));
  if (map == maps_.end() || map->number != placement.map) {
    map = std::find_if(maps_.begin(), maps_.end(),
                       [&](const MapSummary& summary) { return summary.number == placement.map; });
    last_map_ = static_cast<size_t>(map - maps_.begin());
  }
  const int64_t reach = map == maps_.end() ? 1 : std::max<int64_t>(map->coverage, 1);
  if (map != maps_.end()) {
    if (map->placements++ == 0) {
      map->low_x = map->high_x = placement.x;
      map->low_y = map->high_y = placement.y;
    }
    map->low_x = std::min(map->low_x, placement.x);
    map->low_y = std::min(map->low_y, placement.y);
    map->high_x = std::max(map->high_x, placement.x + reach);
    map->high_y = std::max(map->high_y, placement.y + reach);
  }
  Spend(kPlacementBytes);
  if (one_by_one_ || placements_.size() < kFewPlacements) {
    placements_.push_back(
        {placement.line, placement.number, placement.map, placement.x, placement.y});
  }
}

void Picture::Spend(size_t bytes) {
  bytes_ += bytes;
  if (one_by_one_ && bytes_ > kMostBytes) {
    one_by_one_ = false;  // from here on, the grid
    std::vector<DrawnTile>().swap(tiles_);
    placements_.resize(std::min(placements_.size(), kFewPlacements));
    placements_.shrink_to_fit();
  }
}

bool Picture::IsCentre(const TileInfo& tile) const {
  return tile.force_edges == kAllEdges && tile.x == centre_ && tile.y == centre_ &&
         tile.width == terrain::kBlockCells && tile.breadth == terrain::kBlockCells;
}

void Picture::Tile(const TileInfo& tile) {
  if (grid_.empty()) {
    return;  // no header: nothing to place it in
  }
  const uint32_t file = FileOf(tile.name);
  File& entry = files_[file];
  ++entry.tiles;
  const bool centre = IsCentre(tile);
  // The interior's tiles, which force all four edges, are drawn by their multiplier; the
  // centre tile, whose multiplier is fixed, is ringed instead.
  const bool shaded = tile.force_edges == kAllEdges && !centre;
  if (centre) {
    ++entry.centre;
  } else if (shaded) {
    ++entry.shaded;
    if (tile.multiplier_value < low_) {
      low_ = tile.multiplier_value;
      low_text_ = tile.multiplier;
    }
    if (tile.multiplier_value > high_) {
      high_ = tile.multiplier_value;
      high_text_ = tile.multiplier;
    }
  } else if (entry.colour < 0) {
    entry.colour =
        colours_used_ < static_cast<int>(kColours) ? colours_used_++ : static_cast<int>(kColours);
  }
  any_edges_ = any_edges_ || tile.force_edges != 0;
  least_side_ = std::min({least_side_, tile.width, tile.breadth});
  most_side_ = std::max({most_side_, tile.width, tile.breadth});
  Spend(kTileBytes + entry.drawn.size() + (tile.force_edges != 0 ? kEdgeBytes : 0));
  if (one_by_one_ || centre) {
    const DrawnTile drawn{tile.line,
                          tile.number,
                          tile.x,
                          tile.y,
                          tile.width,
                          tile.breadth,
                          file,
                          tile.multiplier_value,
                          std::string(tile.multiplier),
                          tile.force_edges,
                          shaded};
    if (centre) {
      has_centre_ = true;
      centre_tile_ = drawn;
    }
    if (one_by_one_) {
      tiles_.push_back(drawn);
    }
  }
  AddToGrid(tile, centre ? kCentreFile : file, shaded);
  if (!shaded) {
    AddToBands(tile, file);
  }
}

void Picture::AddToGrid(const TileInfo& tile, uint32_t file, bool shaded) {
  const double area = static_cast<double>(tile.width) * static_cast<double>(tile.breadth);
  covered_ += area;
  if (covered_ > static_cast<double>(width_) * static_cast<double>(breadth_)) {
    return;  // the tiles overlap: the description has findings and is not drawn
  }
  // Each square the tile overlaps gets the area of the overlap.
  const int64_t x1 = tile.x + tile.width, y1 = tile.y + tile.breadth;
  for (int64_t row = tile.y >> shift_; row << shift_ < y1; ++row) {
    const int64_t across = std::min(y1, (row + 1) << shift_) - std::max(tile.y, row << shift_);
    for (int64_t column = tile.x >> shift_; column << shift_ < x1; ++column) {
      const int64_t along =
          std::min(x1, (column + 1) << shift_) - std::max(tile.x, column << shift_);
      const double part = static_cast<double>(along) * static_cast<double>(across);
      Square& square = grid_[static_cast<size_t>(row * columns_ + column)];
      square.area += part;
      if (shaded) {
        square.shaded += part;
        square.sum += part * tile.multiplier_value;
        continue;
      }
      // A weighted count of the two heaviest files: a file met again adds to its weight, a new
      // one takes a free place, or else takes weight off both.
      double weight = part;
      for (size_t k = 0; k < 2 && weight > 0; ++k) {
        if (square.files[k] == file && square.weights[k] > 0) {
          square.weights[k] += weight;
          weight = 0;
        }
      }
      if (weight > 0) {
        const double least = std::min({weight, square.weights[0], square.weights[1]});
        square.weights[0] -= least;
        square.weights[1] -= least;
        weight -= least;
        const size_t free = square.weights[0] <= 0 ? 0 : 1;
        if (weight > 0 && square.weights[free] <= 0) {
          square.files[free] = file;
          square.weights[free] = weight;
        }
      }
    }
  }
}

void Picture::AddToBands(const TileInfo& tile, uint32_t file) {
  // A tile of terraindesc's rings: its band is its distance from the edge, its place the sides
  // it is nearest to.
  constexpr int64_t kRing = terrain::kRingTileCells;
  const int64_t west = tile.x, east = width_ - tile.x - tile.width;
  const int64_t south = tile.y, north = breadth_ - tile.y - tile.breadth;
  const int64_t distance = std::min({west, east, south, north});
  if (distance >= 2 * kRing) {
    return;
  }
  const bool ns = south == distance || north == distance;
  const bool we = west == distance || east == distance;
  int place = 0;
  if (ns && we) {
    place = (south == distance ? 4 : 6) + (east == distance ? 1 : 0);
  } else {
    place = south == distance ? 0 : north == distance ? 1 : west == distance ? 2 : 3;
  }
  Band& band = bands_[distance < kRing ? 0 : 1][place];
  if (band.tiles++ == 0) {
    band.file = file;
    band.size = tile.width;
  }
  band.force_edges |= tile.force_edges;
}

}  // namespace terrainmap
