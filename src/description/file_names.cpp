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

namespace {

// Each built name of TileNames and the suffix it is built with.
struct Built {
  std::string TileNames::*name;
  std::string_view suffix;
};
constexpr Built kBuilt[] = {{&TileNames::border, "F.asc"},      {&TileNames::south_west, "SW.asc"},
                            {&TileNames::south_east, "SE.asc"}, {&TileNames::north_west, "NW.asc"},
                            {&TileNames::north_east, "NE.asc"}, {&TileNames::south, "S.asc"},
                            {&TileNames::north, "N.asc"},       {&TileNames::west, "W.asc"},
                            {&TileNames::east, "E.asc"}};

}  // namespace

TileNames::TileNames(const RunParams& params) : interior(params.base_name) {
  for (const Built& built : kBuilt) {
    this->*built.name = BuiltFileName(params.base_name, built.suffix, params.lead_bytes);
  }
}

std::string_view UnsoundBuiltName(const RunParams& params, std::string_view* fault) {
  const TileNames names(params);
  for (const Built& built : kBuilt) {
    *fault = FileNameFault(names.*built.name, params.lead_bytes);
    if (!fault->empty()) {
      return built.suffix;
    }
  }
  return "";
}

}  // namespace terraindesc
