// The section writers of the terrain description, and the rules they share: the layout's
// counts and the built elevation file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "description/output.h"
#include "description/run_params.h"
#include "sequence/multiplier_sequence.h"

namespace terraindesc {

// Writes the whole terrain description for params to out: the header and texture sections, then
// the elevation sections. Requires params.width in kMinWidth..kMaxWidth. Makes everything it
// needs before its first write, so that writing allocates nothing beyond what out itself does
// (nothing, when out was sized by LargestReservation). Stops early once out has failed.
void WriteDocument(const RunParams& params, Output& out);

// The writers behind WriteDocument, each for one half of the document. Each writes its sections
// to out in document order, every line ending in CR LF and every section header after the first
// preceded by one empty line.

// Writes the first half: [ElevationData] (the document's first line), [TerrainPalette],
// [TextureMapFile_1] and, for the NATIONAL layout, [TextureMapFile_2], then the texture
// placements: one on the centre block for NATIONAL, one per block for BAJA.
void WriteHeaderAndTextures(const RunParams& params, Output& out);

// The elevation file names of one terrain, built from its base name: the border ring's F file,
// the inner corners' and strips' files, and the interior's, which is the base name itself.
struct TileNames {
  explicit TileNames(const RunParams& params);
  std::string border, south_west, south_east, north_west, north_east, south, north, west, east;
  std::string interior;
};

// The suffix ("N.asc") of the first name built from params.base_name that can never name a file
// (see FileNameFault), with why in *fault; "" when every built name can. The base name itself is
// not looked at: it is an argument, held to the rule where the arguments are.
std::string_view UnsoundBuiltName(const RunParams& params, std::string_view* fault);

// Writes the second half: the [ElevationFile_n] sections, numbered from 1, of the border ring,
// the inner corners, the inner strips and the interior, in that order, named by names. Takes one
// draw from sequence for each interior tile but the centre tile, in the order written.
void WriteElevationSections(const RunParams& params, const TileNames& names, Output& out,
                            MultiplierSequence& sequence);

// The number of [ElevationFile_n] sections for width: (w − 2)² + 16w − 16.
int32_t ElevationFileCount(int32_t width);

// The bytes of one [TexturePlacement_n] section, its empty line first, whose number, XIndex and
// YIndex are as long as given; of one [ElevationFile_n] section whose number, side, BaseX, BaseY,
// Name, VerticalMultiplier and ForceEdges are (0 for a section without ForceEdges).
size_t PlacementSectionBytes(size_t number, size_t x, size_t y);
size_t TileSectionBytes(size_t number, size_t side, size_t x, size_t y, size_t name,
                        size_t multiplier, size_t edges);

// The bytes of the first half of the document for params but its placements: the header, the
// palette and the texture maps, as written (into a counter: a few hundred bytes).
uint64_t HeaderAndMapsBytes(const RunParams& params);

// The bytes of the whole document for params, when negative_multipliers of the interior tiles'
// drawn multipliers are negative (each such is a byte longer).
uint64_t DocumentSize(const RunParams& params, uint64_t negative_multipliers);

// About the bytes of the whole document for params, for telling how far a long run has come:
// DocumentSize with the drawn multipliers negative as often as over the sequence's period (21845
// draws of 32768), so within a byte a tile of the size written, well under 1%.
uint64_t ExpectedDocumentSize(const RunParams& params);

// The bytes of the whole document for params, exactly: DocumentSize with the interior's negative
// multipliers counted (NegativeDraws), in a few milliseconds whatever the width.
uint64_t ExactDocumentSize(const RunParams& params);

// The most room the writers reserve at once for params: an Output of at least this capacity
// never grows.
size_t LargestReservation(const RunParams& params);

// The most bytes any [ElevationFile_n] section takes besides its file name, and any other
// section or line besides the one name or directory it carries.
inline constexpr size_t kElevationSectionRoom = 256;
inline constexpr size_t kOtherItemRoom = 256;

// The name of an elevation file built from base: base with the extension of its file-name part
// (what follows the last dot after the last / or \) replaced by suffix, or base followed by
// suffix when that part has no dot. ("ter.asc", "F.asc") gives "terF.asc". The second byte of a
// two-byte character (its first in lead_bytes) is never taken for a separator or a dot.
std::string BuiltFileName(std::string_view base, std::string_view suffix,
                          const LeadBytes& lead_bytes = {});

}  // namespace terraindesc
