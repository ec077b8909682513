// The whole document: its write sequence and the room its writers reserve.
#include <algorithm>
#include <string>

#include "description/description.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

// The most a built name adds to the base name: "NE.asc", appended to a base without a dot.
constexpr size_t kLongestSuffix = 6;

}  // namespace

void WriteDocument(const RunParams& params, Output& out) {
  const TileNames names(params);
  MultiplierSequence sequence;
  WriteHeaderAndTextures(params, out);
  WriteElevationSections(params, names, out, sequence);
}

size_t LargestReservation(const RunParams& params) {
  // The header reserves its two directory lines at once.
  const size_t tile_name = params.base_name.size() + kLongestSuffix;
  const size_t other_name = std::max({params.texture_name.size(), params.tileable_name.size(),
                                      2 * params.working_directory.size()});
  return std::max(kElevationSectionRoom + tile_name, kOtherItemRoom + other_name);
}

}  // namespace terraindesc
