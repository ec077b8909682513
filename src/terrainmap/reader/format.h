// The format's table (format/format_table.h) by the names the reader uses.
#pragma once

#include "format/format_table.h"

namespace terrainmap {

using terrain::FindKey;
using terrain::KeyIndex;
using terrain::KeyRule;
using terrain::kHeaderKeys;
using terrain::kMapKeys;
using terrain::kMostKeys;
using terrain::kPaletteKeys;
using terrain::kPlacementKeys;
using terrain::kSectionKinds;
using terrain::kSections;
using terrain::kTileKeys;
using terrain::RuleOf;
using terrain::SectionKind;
using terrain::SectionRule;
using terrain::ValueType;

}  // namespace terrainmap
