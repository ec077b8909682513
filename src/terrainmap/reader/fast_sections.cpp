// The fast path of the section reader: [ElevationFile_n] and [TexturePlacement_n] sections
// written exactly as terraindesc writes them, read whole from the bytes, their keys' names
// matched eight bytes at a time. The keys come from the format's table and their values' rules
// from values.h, as for the line-by-line reading, which takes everything else.
#include <cstring>
#include <utility>

#include "terrainmap/reader/literal.h"
#include "terrainmap/reader/mend_rules.h"
#include "terrainmap/reader/section_reader.h"

namespace terrainmap {
namespace {

// "[Name_" of the kinds the fast path reads.
template <SectionKind kKind>
constexpr Literal kHeaderLiteral{"[", RuleOf(kKind).name, '_'};
static_assert(kHeaderLiteral<SectionKind::kPlacement>.size() <= 24);

// "Key=" of each key of a kind's rules.
template <const auto& kKeys, size_t kIndex>
constexpr Literal kKeyLiteral{"", kKeys[kIndex].name, '='};

// The end of the line whose text starts at at: its CR, when a CR LF ends it within the bytes up
// to end; else nullptr.
const char* LineEnd(const char* at, const char* end) {
  // Values are short: a loop costs less than a call to search for each.
  while (at < end && *at != '\r' && *at != '\n') {
    ++at;
  }
  return end - at >= 2 && at[0] == '\r' && at[1] == '\n' ? at : nullptr;
}

// The number of a section header "[Name_" + digits + "]\r\n" from at, written plainly (see
// ParseWhole) and above 0: the end of its digits, or nullptr.
const char* SectionNumber(const char* at, const char* end, int64_t* number) {
  const Scanned scanned = ScanWhole(at, end, number);
  const char* const close = scanned.end;
  if (scanned.number != Number::kOk || *number < 1 || *at == '-' || end - close < 3 ||
      close[0] != ']' || close[1] != '\r' || close[2] != '\n') {
    return nullptr;
  }
  return close;
}

// Whether the line at at, within the bytes up to end, is a section header (IsSectionHeader).
bool IsHeaderLine(const char* at, const char* end) {
  const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  if (feed == nullptr) {
    return false;
  }
  std::string_view line(at, static_cast<size_t>(feed - at));
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return IsSectionHeader(line);
}

// Whether at starts a header line (IsSectionHeader) of a kind the fast path reads, a few bytes
// after its name; at must have kSlack readable bytes.
bool IsFastHeader(const char* at, const char* end) {
  if (end - at <= kSlack) {
    return false;
  }
  constexpr const Literal& kTile = kHeaderLiteral<SectionKind::kTile>;
  constexpr const Literal& kPlacement = kHeaderLiteral<SectionKind::kPlacement>;
  const char* close = kTile.At(at)        ? at + kTile.size()
                      : kPlacement.At(at) ? at + kPlacement.size()
                                          : nullptr;
  if (close == nullptr) {
    return false;
  }
  const char* const limit = close + 12;  // within the slack
  while (close < limit && *close != ']' && *close != '\r' && *close != '\n' && *close != '\0') {
    ++close;
  }
  return close[0] == ']' && close[1] == '\r' && close[2] == '\n';
}

}  // namespace

template <const auto& kKeys, size_t kIndex>
bool SectionReader::FastKey(const char*& next, const char* end, uint32_t* seen, uint64_t* lines) {
  constexpr KeyRule kRule = kKeys[kIndex];
  constexpr const Literal& kKey = kKeyLiteral<kKeys, kIndex>;
  if (end - next <= kSlack) {
    return false;
  }
  if (!kKey.At(next)) {
    return kRule.optional;
  }
  // The value, sound by its key's rule (numbers read where they stand, up to their end), and
  // whole on its line.
  const char* const at = next + kKey.size();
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
    cr = LineEnd(at, end);
    const std::string_view text(at, static_cast<size_t>((cr == nullptr ? at : cr) - at));
    if (HasOuterBlanks(text) && MendedValue(kRule.type, text).size() != text.size()) {
      return false;  // blanks the line-by-line reading names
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
  if (cr == nullptr || end - cr < 2 || cr[0] != '\r' || cr[1] != '\n') {
    return false;
  }
  const std::string_view text(at, static_cast<size_t>(cr - at));
  section_.views[kIndex] = text;
  *seen |= 1u << kIndex;
  section_.key_lines[kIndex] = line_ + 2 + (*lines)++;
  next = cr + 2;
  return true;
}

template <const auto& kKeys, SectionKind kKind>
const char* SectionReader::FastSection(const char* at, const char* end) {
  constexpr const Literal& kHeader = kHeaderLiteral<kKind>;
  if (!kHeader.At(at)) {
    return nullptr;
  }
  // [Name_n], numbered as the next of its kind.
  const size_t kind = static_cast<size_t>(kKind);
  int64_t number = 0;
  const char* const close = SectionNumber(at + kHeader.size(), end, &number);
  if (close == nullptr || number != counts_[kind] + 1) {
    return nullptr;
  }
  // The header is sound: the section before has ended.
  EndSection();
  // Every key in the order of the rules, each value sound, every line ending in CR LF ...
  const char* next = close + 3;
  uint32_t seen = 0;
  uint64_t lines = 0;
  const bool sound = [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
    return (FastKey<kKeys, kIndex>(next, end, &seen, &lines) && ...);
  }
  (std::make_index_sequence<std::size(kKeys)>());
  // ... and then the empty line and a line that SectionHeader takes for a header, which ends
  // the section.
  if (!sound || end - next < 3 || std::memcmp(next, "\r\n[", 3) != 0 ||
      !(IsFastHeader(next + 2, end) || IsHeaderLine(next + 2, end))) {
    return nullptr;
  }
  // As Begin would start it, for a section numbered as the next of its kind; its title is made
  // only if a finding needs it.
  ++line_;
  ResetSection();
  section_.rule = &RuleOf(kKind);
  section_.number = number;
  ++counts_[kind];
  section_.seen = seen;
  section_.valid = seen;
  line_ += lines + 1;  // the keys' lines and the empty line
  after_empty_ = true;
  HandOn();
  section_.rule = nullptr;
  return next + 2;
}

size_t SectionReader::WholeLines(uint64_t number, std::string_view bytes, uint64_t* lines) {
  if (!fast_ || !after_empty_ || !any_section_ || bytes.empty() || bytes[0] != '[') {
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
