// The reader's part of the fast path (fast_path.h): [ElevationFile_n] and [TexturePlacement_n]
// sections written exactly as terraindesc writes them, numbered as the next of their kind, every
// value sound by its rule in values.h, read whole and handed on as the line-by-line reading
// would hand them on.
#include <utility>

#include "terrainmap/reader/fast_path.h"
#include "terrainmap/reader/mend_rules.h"
#include "terrainmap/reader/section_reader.h"

namespace terrainmap {

template <const auto& kKeys, size_t kIndex>
const char* SectionReader::FastValue(const char* at, const char* end, uint64_t line) {
  constexpr KeyRule kRule = kKeys[kIndex];
  // The value, sound by its key's rule (numbers read where they stand, up to their end), and
  // whole on its line.
  Value& value = section_.values[kIndex];
  value = Value();  // a value never outlives its section
  const char* cr = nullptr;
  if constexpr (IsWhole(kRule.type)) {
    const Scanned scanned = ScanWhole(at, end, &value.whole);
    cr = WholeFault<kRule.type>(scanned.number, value.whole).empty() ? scanned.end : nullptr;
  } else if constexpr (IsFraction(kRule.type)) {
    const Scanned scanned = ScanFraction(at, end, &value.fraction);
    cr = FractionFault<kRule.type>(scanned.number, value.fraction).empty() ? scanned.end : nullptr;
  } else {
    cr = CrLfEnd(at, end);
    const std::string_view text(at, static_cast<size_t>((cr == nullptr ? at : cr) - at));
    if (HasOuterBlanks(text) && MendedValue(kRule.type, text).size() != text.size()) {
      return nullptr;  // blanks the line-by-line reading names
    }
    if constexpr (kRule.type == ValueType::kFileName) {
      // Tiles mostly name the file the tile before named: its verdict holds.
      if (cr != nullptr && (text.empty() || text != last_sound_name_)) {
        cr = ValueFaultOf<kRule.type>(text, names_, &value).empty() ? cr : nullptr;
        last_sound_name_.assign(cr == nullptr ? std::string_view() : text);
      }
    } else {
      cr = cr != nullptr && ValueFaultOf<kRule.type>(text, names_, &value).empty() ? cr : nullptr;
    }
  }
  if (cr == nullptr) {
    return nullptr;
  }
  section_.views[kIndex] = std::string_view(at, static_cast<size_t>(cr - at));
  section_.seen |= 1u << kIndex;
  section_.key_lines[kIndex] = line_ + 2 + line;  // line_ + 1 is the header's
  return cr;
}

template <const auto& kKeys, SectionKind kKind>
const char* SectionReader::FastSection(const char* at, const char* end) {
  const size_t kind = static_cast<size_t>(kKind);
  uint64_t lines = 0;
  const char* const next = terrainmap::FastSection<kKeys, kKind>(
      at, end, &lines,
      [&](int64_t number, const char*) {
        if (number != counts_[kind] + 1) {
          return false;
        }
        // The header is sound: the section before has ended.
        EndSection();
        section_.seen = 0;
        return true;
      },
      [&]<size_t kIndex>(const char* value, const char* value_end, uint64_t line) {
        return FastValue<kKeys, kIndex>(value, value_end, line);
      });
  if (next == nullptr) {
    return nullptr;
  }
  // As Begin would start it, for a section numbered as the next of its kind; its title is made
  // only if a finding needs it.
  const uint32_t seen = section_.seen;
  ++line_;
  ResetSection();
  section_.rule = &RuleOf(kKind);
  section_.number = ++counts_[kind];
  section_.seen = seen;
  section_.valid = seen;
  if constexpr (kKind == SectionKind::kPlacement) {
    map_numbers_.Refer(section_.values[FindKey(kKeys, "MapId")].whole, line_ + 1);
  }
  line_ += lines + 1;  // the keys' lines and the empty line
  empty_lines_.TakenWhole(line_);
  HandOn();
  section_.rule = nullptr;
  return next;
}

size_t SectionReader::WholeLines(uint64_t number, std::string_view bytes, uint64_t,
                                 uint64_t* lines) {
  if (!fast_ || empty_lines_.empties() == 0 || !any_section_ || bytes.empty() || bytes[0] != '[') {
    return 0;
  }
  line_ = number - 1;
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  while (end - at > kSlack) {
    const char* const next = at[1] == RuleOf(SectionKind::kTile).name[0]
                                 ? FastSection<kTileKeys, SectionKind::kTile>(at, end)
                                 : FastSection<kPlacementKeys, SectionKind::kPlacement>(at, end);
    if (next == nullptr) {
      break;
    }
    at = next;
  }
  *lines = line_ - (number - 1);
  return static_cast<size_t>(at - bytes.data());
}

}  // namespace terrainmap
