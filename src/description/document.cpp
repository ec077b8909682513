// The whole document: its write sequence, its size bound and the room its writers reserve.
#include <algorithm>
#include <string>

#include "description/description.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

// The most a built name adds to the base name: "NE.asc", appended to a base without a dot.
constexpr size_t kLongestSuffix = 6;

size_t Digits(uint64_t value) {
  return std::to_string(value).size();
}

}  // namespace

void WriteDocument(const RunParams& params, Output& out) {
  const TileNames names(params);
  MultiplierSequence sequence;
  WriteHeaderAndTextures(params, out);
  WriteElevationSections(params, names, out, sequence);
}

uint64_t DocumentSizeBound(const RunParams& params) {
  const uint64_t w = static_cast<uint64_t>(params.width);
  const uint64_t placements = params.national ? 1 : w * w;
  const uint64_t files = static_cast<uint64_t>(ElevationFileCount(params.width));
  const size_t position = Digits(terrain::kBlockCells * w);

  // Every numbered section as if it had the longest numbers, a tile's its longest multiplier and
  // ForceEdges, and a built name its longest suffix.
  const uint64_t placement = PlacementSectionBytes(Digits(placements), position, position);
  const uint64_t file =
      TileSectionBytes(Digits(files), Digits(terrain::kBlockCells), position, position,
                       params.base_name.size() + kLongestSuffix, MultiplierText::kMaxLength,
                       terrain::EdgeLetters(terrain::kAllEdges).size());
  const uint64_t rest = 1024 + 2 * params.working_directory.size() +
                        2 * params.texture_name.size() + params.tileable_name.size();
  return rest + placements * placement + files * file;
}

size_t LargestReservation(const RunParams& params) {
  // The header reserves its two directory lines at once.
  const size_t tile_name = params.base_name.size() + kLongestSuffix;
  const size_t other_name = std::max({params.texture_name.size(), params.tileable_name.size(),
                                      2 * params.working_directory.size()});
  return std::max(kElevationSectionRoom + tile_name, kOtherItemRoom + other_name);
}

}  // namespace terraindesc
