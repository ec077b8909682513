// The picture: what is collected while a description is read.
#include "terrainmap/picture/picture.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "format/facts.h"
#include "terrainmap/picture/budget.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/svg/svg_writer.h"

namespace terrainmap {
namespace {

// Files kept by name; later ones are counted among "other files".
constexpr size_t kKeptFiles = 32;
// A file's name is told apart by this many bytes of its start, its length and a hash.
constexpr size_t kKeyHead = 1024;

// The 64-bit FNV-1a hash of bytes.
uint64_t Hash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  }
  return hash;
}

}  // namespace

std::string ShownNumber(std::string_view text) {
  // Printable ASCII as it is; any other byte, which no number has, as '?'.
  const auto plain = [](std::string_view part) {
    std::string shown(part);
    for (char& c : shown) {
      c = c >= 0x20 && c < 0x7F ? c : '?';
    }
    return shown;
  };
  if (text.size() <= kShownNumber) {
    return plain(text);
  }
  // Four characters of the end, which tell how the number ends, and of the start the rest.
  constexpr size_t kEnd = 4;
  return plain(text.substr(0, kShownNumber - 1 - kEnd)) + "\xE2\x80\xA6" +  // …
         plain(text.substr(text.size() - kEnd));
}

uint32_t Picture::FileOf(std::string_view name) {
  // The hash of a long name is worked out once, and only when its length and start match.
  std::optional<uint64_t> hash;
  const auto matches = [&](const FileKey& key) {
    if (key.length != name.size() || key.head != name.substr(0, kKeyHead)) {
      return false;
    }
    if (name.size() > kKeyHead && !hash) {
      hash = Hash(name);
    }
    return name.size() <= kKeyHead || key.hash == *hash;
  };
  if (last_file_ < keys_.size() && matches(keys_[last_file_])) {
    return last_file_;
  }
  for (uint32_t i = 0; i < keys_.size(); ++i) {
    if (matches(keys_[i])) {
      return last_file_ = i;
    }
  }
  std::vector<PictureData::File>& files = data_.files;
  if (files.size() < kKeptFiles) {
    keys_.push_back({std::string(name.substr(0, kKeyHead)), name.size(),
                     name.size() > kKeyHead ? Hash(name) : 0});
    files.push_back({names_.ShowEnds(name, kShownName)});
    return last_file_ = static_cast<uint32_t>(files.size() - 1);
  }
  if (files.size() == kKeptFiles) {
    files.push_back({"other files", false, 0, 0, 0, static_cast<int>(kColours)});
  }
  return static_cast<uint32_t>(kKeptFiles);
}

void Picture::Header(const HeaderInfo& header) {
  data_.terrain_type = names_.Show(header.terrain_type, kShownName);
  data_.width = header.width;
  data_.breadth = header.breadth;
  // The interior tile on the centre block keeps its multiplier: there when the terrain is a
  // square of whole blocks.
  if (header.width == header.breadth && header.width % terrain::kBlockCells == 0) {
    const int64_t blocks = header.width / terrain::kBlockCells;
    centre_ = terrain::CentreBlock(static_cast<int32_t>(blocks)) * int64_t{terrain::kBlockCells};
  }
  // Squares of a power of two cells, so that tiles laid at round positions, as terraindesc lays
  // them, fill whole squares.
  const int64_t longer = std::max(header.width, header.breadth);
  while ((int64_t{1} << data_.shift) * kFineGrid < longer) {
    ++data_.shift;
  }
  data_.cell = int64_t{1} << data_.shift;
  data_.columns = (header.width + data_.cell - 1) / data_.cell;
  data_.rows = (header.breadth + data_.cell - 1) / data_.cell;
  data_.grid.assign(static_cast<size_t>(data_.columns * data_.rows), PictureData::Square{});
  scale_ = Scale(longer);
}

void Picture::Map(const MapInfo& map) {
  if (data_.maps.size() < kKeptMaps) {
    data_.maps.push_back({map.number, names_.ShowEnds(map.name, kShownName), map.coverage});
  } else {
    ++data_.more_maps;
    data_.other_maps.coverage = std::max(data_.other_maps.coverage, map.coverage);
  }
}

size_t Picture::MapIndexOf(int64_t number) {
  const std::vector<PictureData::Map>& maps = data_.maps;
  if (last_map_ < maps.size() && maps[last_map_].number == number) {
    return last_map_;
  }
  const auto map = std::find_if(maps.begin(), maps.end(), [&](const PictureData::Map& kept) {
    return kept.number == number;
  });
  return last_map_ = static_cast<size_t>(map - maps.begin());
}

void Picture::AddToMap(PictureData::Map& map, const PlacementInfo& placement) {
  const int64_t reach = std::max<int64_t>(map.coverage, 1);
  if (map.placements++ == 0) {
    map.low_x = map.high_x = placement.x;
    map.low_y = map.high_y = placement.y;
  }
  map.low_x = std::min(map.low_x, placement.x);
  map.low_y = std::min(map.low_y, placement.y);
  map.high_x = std::max(map.high_x, placement.x + reach);
  map.high_y = std::max(map.high_y, placement.y + reach);
}

PictureData::Map& Picture::MapAt(size_t index) {
  return index < data_.maps.size() ? data_.maps[index] : data_.other_maps;
}

void Picture::Placement(const PlacementInfo& placement) {
  const size_t index = MapIndexOf(placement.map);
  PictureData::Map& map = MapAt(index);
  AddToMap(map, placement);
  // Kept while its map has few, or while the drawing may draw each of a map's this large.
  const bool few = map.placements <= kFewPlacements;
  // One beyond the terrain, which only a description with findings has, is not drawn by itself.
  const bool inside = placement.x >= 0 && placement.y >= 0 && placement.x < data_.width &&
                      placement.y < data_.breadth;
  if (inside && EachDrawable(map, scale_) && (few || data_.one_by_one)) {
    Spend(budget::PlacementBytes(placement));
    if (few || data_.one_by_one) {
      ++map.kept;
      data_.placements.push_back(
          {placement.line, placement.number, placement.map, placement.x, placement.y, index});
    }
  }
}

void Picture::Spend(size_t bytes) {
  bytes_ += bytes;
  if (data_.one_by_one && bytes_ > budget::kMostBytes) {
    StopOneByOne();
  }
}

void Picture::StopOneByOne() {
  // From here on, the grid, and the placements of the maps that have few.
  data_.one_by_one = false;
  std::vector<PictureData::Tile>().swap(data_.tiles);
  std::erase_if(data_.placements, [&](const PictureData::Placement& placement) {
    return MapAt(placement.map_index).placements > kFewPlacements;
  });
  data_.placements.shrink_to_fit();
  for (size_t index = 0; index <= data_.maps.size(); ++index) {
    MapAt(index).kept = 0;
  }
  for (const PictureData::Placement& placement : data_.placements) {
    ++MapAt(placement.map_index).kept;
  }
}

bool Picture::IsCentre(const TileInfo& tile) const {
  return tile.force_edges == kAllEdges && tile.x == centre_ && tile.y == centre_ &&
         tile.width == terrain::kBlockCells && tile.breadth == terrain::kBlockCells;
}

void Picture::Tile(const TileInfo& tile) {
  if (data_.grid.empty()) {
    return;  // no header: nothing to place it in
  }
  const uint32_t file = FileOf(tile.name);
  const bool centre = IsCentre(tile);
  // The interior's tiles, which force all four edges, are drawn by their multiplier; the
  // centre tile, whose multiplier is fixed, is ringed instead.
  const bool shaded = tile.force_edges == kAllEdges && !centre;
  AddToFile(tile, data_.files[file], centre, shaded);
  data_.any_edges = data_.any_edges || tile.force_edges != 0;
  data_.least_side = std::min({data_.least_side, tile.width, tile.breadth});
  data_.most_side = std::max({data_.most_side, tile.width, tile.breadth});
  KeepTile(tile, file, centre, shaded);
  AddToGrid(tile, centre ? kCentreFile : file, shaded);
  if (!shaded) {
    AddToBands(tile, file);
  }
}

void Picture::KeepTile(const TileInfo& tile, uint32_t file, bool centre, bool shaded) {
  // A tile too small to draw by itself makes the drawing average them all.
  if (data_.one_by_one &&
      static_cast<double>(std::min(tile.width, tile.breadth)) * scale_ < kLeastTilePixels) {
    StopOneByOne();
  }
  if (!data_.one_by_one && !centre) {
    return;  // averaged on the grid alone
  }
  if (tile.x < 0 || tile.y < 0 || tile.x + tile.width > data_.width ||
      tile.y + tile.breadth > data_.breadth) {
    return;  // beyond the terrain, which only a description with findings has: not drawn
  }
  std::string multiplier = ShownNumber(tile.multiplier);
  Spend(budget::TileBytes(tile, data_.files[file].drawn, multiplier));
  if (!data_.one_by_one && !centre) {
    return;  // the tile just now made the drawing average them all
  }
  PictureData::Tile kept{tile.line,
                         tile.number,
                         tile.x,
                         tile.y,
                         tile.width,
                         tile.breadth,
                         file,
                         tile.multiplier_value,
                         std::move(multiplier),
                         tile.force_edges,
                         shaded};
  if (data_.one_by_one) {
    data_.tiles.push_back(kept);
  }
  if (centre) {
    data_.centre = std::move(kept);
  }
}

void Picture::AddToFile(const TileInfo& tile, PictureData::File& file, bool centre, bool shaded) {
  ++file.tiles;
  if (centre) {
    ++file.centre;
  } else if (shaded) {
    ++file.shaded;
    if (tile.multiplier_value < data_.low) {
      data_.low = tile.multiplier_value;
      data_.low_text = ShownNumber(tile.multiplier);
    }
    if (tile.multiplier_value > data_.high) {
      data_.high = tile.multiplier_value;
      data_.high_text = ShownNumber(tile.multiplier);
    }
  } else if (file.colour < 0) {
    file.colour =
        colours_used_ < static_cast<int>(kColours) ? colours_used_++ : static_cast<int>(kColours);
  }
}

void Picture::AddToGrid(const TileInfo& tile, uint32_t file, bool shaded) {
  const double area = static_cast<double>(tile.width) * static_cast<double>(tile.breadth);
  covered_ += area;
  if (covered_ > static_cast<double>(data_.width) * static_cast<double>(data_.breadth)) {
    return;  // the tiles overlap: the description has findings and is not drawn
  }
  // Each square the tile overlaps gets the area of the overlap; of a tile of a description with
  // findings, the part inside the terrain.
  const int shift = data_.shift;
  const int64_t x0 = std::clamp<int64_t>(tile.x, 0, data_.width);
  const int64_t y0 = std::clamp<int64_t>(tile.y, 0, data_.breadth);
  const int64_t x1 = std::clamp<int64_t>(tile.x + tile.width, 0, data_.width);
  const int64_t y1 = std::clamp<int64_t>(tile.y + tile.breadth, 0, data_.breadth);
  for (int64_t row = y0 >> shift; row << shift < y1; ++row) {
    const int64_t across = std::min(y1, (row + 1) << shift) - std::max(y0, row << shift);
    for (int64_t column = x0 >> shift; column << shift < x1; ++column) {
      const int64_t along = std::min(x1, (column + 1) << shift) - std::max(x0, column << shift);
      const double part = static_cast<double>(along) * static_cast<double>(across);
      PictureData::Square& square = data_.grid[static_cast<size_t>(row * data_.columns + column)];
      square.area += part;
      if (shaded) {
        square.shaded += part;
        square.sum += part * tile.multiplier_value;
        continue;
      }
      AddWeight(square, file, part);
    }
  }
}

void Picture::AddWeight(PictureData::Square& square, uint32_t file, double weight) {
  // A weighted count of the two heaviest files: a file met again adds to its weight, a new one
  // takes a free place, or else takes weight off both.
  for (size_t k = 0; k < 2; ++k) {
    if (square.files[k] == file && square.weights[k] > 0) {
      square.weights[k] += weight;
      return;
    }
  }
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

void Picture::AddToBands(const TileInfo& tile, uint32_t file) {
  // A ring tile of terraindesc's layout: its ring is its distance from the edge, its place the
  // sides it is nearest to.
  constexpr int64_t kRing = terrain::kRingTileCells;
  if (tile.width != kRing || tile.breadth != kRing) {
    return;
  }
  const int64_t west = tile.x, east = data_.width - tile.x - tile.width;
  const int64_t south = tile.y, north = data_.breadth - tile.y - tile.breadth;
  const int64_t distance = std::min({west, east, south, north});
  if (distance != 0 && distance != kRing) {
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
  PictureData::Band& band = data_.bands[distance == 0 ? 0 : 1][place];
  band.mixed = band.mixed || (band.tiles > 0 && band.file != file);
  band.file = file;
  ++band.tiles;
  band.length += kRing;
  band.force_edges |= tile.force_edges;
}

std::string Picture::Svg(std::string_view source) const {
  return svg::SvgOf(scene::SceneOf(data_, source));
}

}  // namespace terrainmap
