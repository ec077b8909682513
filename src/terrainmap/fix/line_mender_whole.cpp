// The mender's fast path: [ElevationFile_n] and [TexturePlacement_n] sections written as
// terraindesc writes them but for their numbers, taken whole from the bytes, their keys' names
// matched eight bytes at a time; and the runs of those that need no mend at all, which the first
// reading records and the second writes as they stand.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "terrainmap/fix/line_mender.h"
#include "terrainmap/names/names.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/literal.h"
#include "terrainmap/reader/section_reader.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {
namespace {

// "Key=" of each key of a kind's rule.
template <const auto& kKeys, size_t... kIndex>
constexpr std::array<Literal, sizeof...(kIndex)> KeyLiterals(std::index_sequence<kIndex...>) {
  return {Literal{"", kKeys[kIndex].name, '='}...};
}
template <const auto& kKeys>
constexpr auto kKeyLiterals = KeyLiterals<kKeys>(std::make_index_sequence<std::size(kKeys)>());

// "[Name_" of the kinds taken whole.
template <SectionKind kKind>
constexpr Literal kHeaderLiteral{"[", RuleOf(kKind).name, '_'};

// The first line feed in [at, end), or end: eight bytes at a time, inline, as values are short
// and most end within the first eight.
inline const char* NextLineFeed(const char* at, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, 8);
      const uint64_t x = word ^ (kOnes * '\n');
      // The lowest byte that is a line feed has its high bit set here; bytes above it may too.
      const uint64_t found = (x - kOnes) & ~x & kHighs;
      if (found != 0) {
        return at + std::countr_zero(found) / 8;
      }
      at += 8;
    }
  }
  while (at < end && *at != '\n') {
    ++at;
  }
  return at;
}

// The keys of a section from at on, up to end, as terraindesc writes them: in the order of kKeys,
// the optional ones given or not, each on a line of its own ending in CR LF, no blank around a
// value. Returns the end of the last, or nullptr; counts their lines in *lines.
template <const auto& kKeys>
const char* WholeKeys(const char* at, const char* end, uint64_t* lines) {
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (end - at <= kSlack) {
      return nullptr;
    }
    if (!kKeyLiterals<kKeys>[i].At(at)) {
      if (kKeys[i].optional) {
        continue;
      }
      return nullptr;
    }
    // A carriage return inside the value is left as it stands line by line too.
    const char* const value = at + kKeyLiterals<kKeys>[i].size();
    const char* const feed = NextLineFeed(value, end);
    if (feed == end || feed == value || feed[-1] != '\r' ||
        (feed - 1 > value && (IsBlank(*value) || IsBlank(feed[-2])))) {
      return nullptr;
    }
    at = feed + 1;
    ++*lines;
  }
  return at;
}

// Whether the line from at, within the bytes up to end, ends in CR LF and is a section header
// once the blanks around it are dropped; first, cheaply, one of the kinds taken whole.
bool IsHeaderLine(const char* at, const char* end) {
  const bool tile = end - at > kSlack && kHeaderLiteral<SectionKind::kTile>.At(at);
  if (tile || (end - at > kSlack && kHeaderLiteral<SectionKind::kPlacement>.At(at))) {
    const char* close = at + (tile ? kHeaderLiteral<SectionKind::kTile>.size()
                                   : kHeaderLiteral<SectionKind::kPlacement>.size());
    const char* const limit = at + kSlack - 3;
    while (close < limit && *close >= '0' && *close <= '9') {
      ++close;
    }
    if (close[0] == ']' && close[1] == '\r' && close[2] == '\n') {
      return true;
    }
  }
  const char* const feed = FindLineFeed(at, end);
  const std::string_view line(at, static_cast<size_t>(feed - at));
  return feed != end && line.ends_with('\r') &&
         IsSectionHeader(TrimBlanks(line.substr(0, line.size() - 1)));
}

}  // namespace

size_t LineMender::WholeSections(uint64_t number, std::string_view bytes, uint64_t offset,
                                 uint64_t* lines) {
  *lines = 0;
  if (!started_ || empties_ != 1 || first_blank_) {
    return 0;
  }
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  // Placements are taken whole unless a MapId among them may follow a map renumbered.
  const bool placements = !writing_ || !learned_->maps.renumbered();
  while (end - at > kSlack) {
    const char* next = nullptr;
    const uint64_t before = *lines;
    SectionKind kind = SectionKind::kTile;
    if (kHeaderLiteral<SectionKind::kTile>.At(at)) {
      next = WholeSection<kTileKeys>(RuleOf(kind), number + *lines, at, end, lines);
    } else if (placements && kHeaderLiteral<SectionKind::kPlacement>.At(at)) {
      kind = SectionKind::kPlacement;
      next = WholeSection<kPlacementKeys>(RuleOf(kind), number + *lines, at, end, lines);
    }
    if (next == nullptr) {
      break;
    }
    if (!writing_ && !renumbered_) {
      Record(offset + static_cast<uint64_t>(at - bytes.data()),
             offset + static_cast<uint64_t>(next - bytes.data()), *lines - before, kind);
    }
    at = next;
  }
  return static_cast<size_t>(at - bytes.data());
}

template <const auto& kKeys>
const char* LineMender::WholeSection(const SectionRule& rule, uint64_t number, const char* at,
                                     const char* end, uint64_t* lines) {
  // [Name_n], n written plainly.
  const char* const digits = at + 1 + rule.name.size() + 1;
  int64_t written = 0;
  const Scanned scanned = ScanWhole(digits, end, &written);
  const char* const close = scanned.end;
  if (*digits == '-' || scanned.number != Number::kOk || written < 1 || end - close < 3 ||
      close[0] != ']' || close[1] != '\r' || close[2] != '\n') {
    return nullptr;
  }
  uint64_t key_lines = 0;
  const char* const last = WholeKeys<kKeys>(close + 3, end, &key_lines);
  // Then the empty line, and a section header.
  if (last == nullptr || end - last < 3 || last[0] != '\r' || last[1] != '\n' || last[2] != '[') {
    return nullptr;
  }
  if (!IsHeaderLine(last + 2, end)) {
    return nullptr;
  }
  // The section before has ended, and one empty line stands before this one.
  EndSection();
  EmptyLinesBefore(number, true);
  const int64_t position = ++learning_.counts[static_cast<size_t>(rule.kind)];
  renumbered_ = written != position;
  if (writing_ && written != position) {
    const std::string header = NumberedHeader(rule, position);
    const std::string_view before(at, static_cast<size_t>(close + 1 - at));
    group_.assign("renumbered ").append(rule.name).append(" ");
    group_.append(std::to_string(written - position));
    Log(number, group_,
        [&] { return ShowAscii(before) + " -> " + header + ", numbered in the order they stand"; });
    Put(header);
    Put(std::string_view(close + 1, static_cast<size_t>(last - close - 1)));
  } else {
    Put(std::string_view(at, static_cast<size_t>(last - at)));
  }
  ready_ = out_.size();
  const uint64_t empty = number + key_lines + 1;
  learning_.lines = empty;
  EmptyLine(empty, false);
  *lines += key_lines + 2;
  return last + 2;
}

void LineMender::Record(uint64_t begin, uint64_t end, uint64_t lines, SectionKind kind) {
  std::vector<Learned::Run>& runs = learning_.runs;
  if (runs.empty() || runs.back().end != begin) {
    if (runs.size() == Learned::kMostRuns) {
      return;
    }
    runs.push_back({begin, begin, 0, 0, 0});
  }
  Learned::Run& run = runs.back();
  run.end = end;
  run.lines += lines;
  ++(kind == SectionKind::kTile ? run.tiles : run.placements);
}

bool LineMender::EnterRun() {
  if (!started_ || empties_ != 1 || first_blank_) {
    return false;
  }
  EndSection();
  EmptyLinesBefore(learning_.lines + 1, true);
  ready_ = out_.size();
  return true;
}

void LineMender::LeaveRun(const Learned::Run& run) {
  learning_.counts[static_cast<size_t>(SectionKind::kTile)] += run.tiles;
  learning_.counts[static_cast<size_t>(SectionKind::kPlacement)] += run.placements;
  learning_.lines += run.lines;
  EmptyLine(learning_.lines, false);
}

}  // namespace terrainmap
