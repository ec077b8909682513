// The elevation file names built from the base name.
#include "description/description.h"

namespace terraindesc {

std::string BuiltFileName(std::string_view base, std::string_view suffix,
                          const LeadBytes& lead_bytes) {
  // Steps character by character, so that the second byte of a two-byte character, which may
  // be that of '\' or '.', is never taken for one.
  size_t dot = std::string_view::npos;
  for (size_t at = 0; at < base.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(base[at]);
    if (lead_bytes[byte]) {
      ++at;
    } else if (byte == '/' || byte == '\\') {
      dot = std::string_view::npos;
    } else if (byte == '.') {
      dot = at;
    }
  }
  std::string name(base.substr(0, dot != std::string_view::npos ? dot : base.size()));
  name += suffix;
  return name;
}

TileNames::TileNames(const RunParams& params)
    : border(BuiltFileName(params.base_name, "F.asc", params.lead_bytes)),
      south_west(BuiltFileName(params.base_name, "SW.asc", params.lead_bytes)),
      south_east(BuiltFileName(params.base_name, "SE.asc", params.lead_bytes)),
      north_west(BuiltFileName(params.base_name, "NW.asc", params.lead_bytes)),
      north_east(BuiltFileName(params.base_name, "NE.asc", params.lead_bytes)),
      south(BuiltFileName(params.base_name, "S.asc", params.lead_bytes)),
      north(BuiltFileName(params.base_name, "N.asc", params.lead_bytes)),
      west(BuiltFileName(params.base_name, "W.asc", params.lead_bytes)),
      east(BuiltFileName(params.base_name, "E.asc", params.lead_bytes)),
      interior(params.base_name) {}

}  // namespace terraindesc
