#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output.h"
#include "run_params.h"
#include "sequence/multiplier_sequence.h"

namespace terraindesc {

// The writers of the terrain description's sections. Each requires params.width in
// kMinWidth..kMaxWidth and writes its sections to out in document order, every line ending in
// CR LF and every section header after the first preceded by one empty line.

// Writes the first half of the document: [ElevationData] (its first line), [TerrainPalette],
// [TextureMapFile_1] and, for the NATIONAL layout, [TextureMapFile_2], then the texture
// placements: one on the centre block for NATIONAL, one per block for BAJA.
void WriteHeaderAndTextures(const RunParams& params, Output& out);

// Writes the second half of the document: the [ElevationFile_n] sections, numbered from 1, of
// the border ring, the inner corners, the inner strips and the interior, in that order. Takes
// one draw from sequence for each interior tile but the centre tile, in the order written.
void WriteElevationSections(const RunParams& params, Output& out, MultiplierSequence& sequence);

// The number of [ElevationFile_n] sections for width: (w − 2)² + 16w − 16.
int32_t ElevationFileCount(int32_t width);

// The centre block, (width − 1) / 2: where NATIONAL places its texture and the interior tile
// that keeps multiplier 1.0.
int32_t CentreBlock(int32_t width);

// A close upper bound on the bytes of the whole document for params, for telling how far a long
// run has come.
uint64_t DocumentSizeBound(const RunParams& params);

// The name of an elevation file built from base: base with the extension of its file-name part
// (what follows the last dot after the last / or \) replaced by suffix, or base followed by
// suffix when that part has no dot. ("ter.asc", "F.asc") gives "terF.asc".
std::string BuiltFileName(std::string_view base, std::string_view suffix);

}  // namespace terraindesc
